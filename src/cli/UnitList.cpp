// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitList.h"

#include "DashFile.h"
#include "texts/ToolTexts.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QString lineError(const QString& path, int line, const QString& reason) {
    return QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(reason);
}

// The key under which a route must be unique.
QString routeKey(const UnitRoute& route) {
    if (route.path == UnitRoute::Path::relay) return QStringLiteral("id:") + route.userId;
    if (route.portNumber > 0) return QStringLiteral("com:%1").arg(route.portNumber);
    return QStringLiteral("path:") + route.port;
}

} // namespace

UnitList UnitList::read(const QString& path, const Edition& words) {
    UnitList list;
    QByteArray bytes;
    if (DashFile::is(path)) {
        if (!DashFile::readInput(maxFileSize, bytes)) {
            list.error = toolText(words, ToolText::cliUnitsUnreadable).arg(path, qt_error_string());
            return list;
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            list.error =
                toolText(words, ToolText::cliUnitsUnreadable).arg(path, file.errorString());
            return list;
        }
        bytes = file.read(maxFileSize + 1);
    }
    if (bytes.size() > maxFileSize) {
        list.error = toolText(words, ToolText::cliUnitsTooLarge).arg(path).arg(maxFileSize);
        return list;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        list.error = toolText(words, ToolText::cliUnitsNotUtf8).arg(path);
        return list;
    }
    return parse(text, path, words);
}

UnitList UnitList::parse(const QString& text, const QString& path, const Edition& words) {
    static const QRegularExpression blank(QStringLiteral("\\s+"));
    UnitList list;
    QHash<QString, int> nameLines;
    QHash<QString, int> routeLines;
    // Lines end in LF, CR LF or a bare CR (old Mac editors, some exports):
    // a CR left in a line would make two units one.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QString route = line.section(blank, 0, 0);
        const QString name = line.section(blank, 1).trimmed();
        // A control character (a tab inside the name too) would reach file
        // names, messages and the terminal.
        for (const QChar c : route + name) {
            if (c.category() != QChar::Other_Control) continue;
            list = {};
            list.error = lineError(
                path, lineNumber,
                toolText(words, ToolText::cliControlCharacter)
                    .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
            return list;
        }
        UnitRoute unit;
        if (UnitRoute::looksLikePort(route)) {
            if (UnitRoute::looksLikeComName(route) && UnitRoute::comNumber(route) == 0) {
                list = {};
                list.error = lineError(path, lineNumber,
                                       toolText(words, ToolText::cliPortRange)
                                           .arg(route)
                                           .arg(UnitRoute::maxPortNumber));
                return list;
            }
            unit = UnitRoute::serialPort(route);
        } else {
            unit = UnitRoute::relayUser(route);
        }
        if (!name.isEmpty()) unit.name = name;
        if (const int earlier = routeLines.value(routeKey(unit)); earlier > 0) {
            list = {};
            list.error =
                lineError(path, lineNumber,
                          toolText(words, ToolText::cliRouteRepeated).arg(route).arg(earlier));
            return list;
        }
        if (const int earlier = nameLines.value(unit.name); earlier > 0) {
            list = {};
            list.error =
                lineError(path, lineNumber,
                          toolText(words, ToolText::cliNameRepeated).arg(unit.name).arg(earlier));
            return list;
        }
        routeLines.insert(routeKey(unit), lineNumber);
        nameLines.insert(unit.name, lineNumber);
        list.units.push_back(unit);
    }
    if (list.units.empty()) list.error = toolText(words, ToolText::cliUnitsEmpty).arg(path);
    return list;
}
