// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiffReport.h"

#include "texts/ToolTexts.h"

#include <QJsonObject>
#include <QJsonValue>

namespace {

using Difference = UnitComparison::Difference;

// Turns a list of differences into lines for people or a JSON array for scripts. text() words each
// side through shown(), while json() gives each side a type through typed(). Both make one entry
// per difference, in the list's order, and pass each side's time flag along with its value.
QString shown(const QString& value, bool time, const Edition& words) {
    if (!time) return toolText(words, ToolText::cliDiffNoTime).arg(value);
    return value.isEmpty() ? toolText(words, ToolText::compareEmpty) : value;
}

// A side's value as its kind types it: a time of day that is no time is null.
QJsonValue typed(const Difference& difference, const QString& value, bool time) {
    switch (difference.kind) {
    case Difference::Kind::text:
        return value;
    case Difference::Kind::number:
        // Text that is no number becomes 0, as toInt() reports failure only through its optional
        // flag.
        return value.toInt();
    case Difference::Kind::tick:
        // Anything but exactly "0" counts as ticked, an empty value too.
        return value != QLatin1String("0");
    case Difference::Kind::time:
        return time ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
    }
    return value;
}

} // namespace

namespace DiffReport {

QString text(const std::vector<Difference>& differences, const Edition& words) {
    if (differences.empty()) return toolText(words, ToolText::cliDiffNone) + u'\n';
    QString lines;
    for (const Difference& difference : differences)
        lines += toolText(words, ToolText::cliDiffValues)
                     .arg(difference.caption, shown(difference.unit, difference.unitTime, words),
                          shown(difference.page, difference.pageTime, words)) +
                 u'\n';
    return lines;
}

QJsonArray json(const std::vector<Difference>& differences) {
    QJsonArray all;
    for (const Difference& difference : differences) {
        QJsonObject object{
            {QStringLiteral("block"), QLatin1String(UnitComparison::blockKey(difference.block))},
            {QStringLiteral("field"), QLatin1String(difference.field)},
            {QStringLiteral("unit"), typed(difference, difference.unit, difference.unitTime)},
            {QStringLiteral("file"), typed(difference, difference.page, difference.pageTime)},
        };
        if (difference.slot > 0) object.insert(QStringLiteral("slot"), difference.slot);
        // Day 0 is kept, whereas a slot of 0 leaves its key out.
        if (difference.day >= 0)
            object.insert(QStringLiteral("day"),
                          QLatin1String(UnitComparison::dayKey(difference.day)));
        // One side suffices: for a time field with unit "07:30" and a file value that is no time,
        // "file" is null and "invalid" is true.
        if (!difference.unitTime || !difference.pageTime)
            object.insert(QStringLiteral("invalid"), true);
        all.append(object);
    }
    return all;
}

} // namespace DiffReport
