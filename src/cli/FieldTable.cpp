// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldTable.h"

#include <algorithm>

namespace {
// Lays out rows as escaped terse lines or as an aligned table, turning the chosen names into
// column indexes first and measuring widths only for the table.
QString escaped(QString value) {
    // The backslash goes first: "a:b" becomes "a\:b", while the other order would double the
    // backslash just added and leave the colon bare.
    return value.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
}
} // namespace

QString FieldTable::text(const QStringList& chosen, bool terse) const {
    std::vector<qsizetype> columns;
    // A name that is not in names_ gives index -1, for which value() yields an empty cell rather
    // than an error.
    for (const QString& name : chosen.isEmpty() ? names_ : chosen)
        columns.push_back(names_.indexOf(name));
    std::vector<QStringList> lines;
    if (!terse) {
        QStringList head;
        for (const qsizetype column : columns)
            head << names_.value(column).toUpper();
        lines.push_back(head);
    }
    for (const QStringList& row : rows_) {
        QStringList line;
        for (const qsizetype column : columns)
            line << (terse ? escaped(row.value(column)) : row.value(column));
        lines.push_back(line);
    }
    QString all;
    if (terse) {
        for (const QStringList& line : lines)
            all += line.join(u':') + u'\n';
        return all;
    }
    std::vector<qsizetype> widths(columns.size(), 0);
    for (const QStringList& line : lines)
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = std::max(widths[i], line.value(static_cast<qsizetype>(i)).size());
    for (const QStringList& line : lines) {
        QString text;
        // Cells of 2 and 5 characters are both padded to 7, the widest plus two blanks; the last
        // column gets no padding.
        for (std::size_t i = 0; i < widths.size(); ++i)
            text += i + 1 < widths.size()
                        ? line.value(static_cast<qsizetype>(i)).leftJustified(widths[i] + 2)
                        : line.value(static_cast<qsizetype>(i));
        all += text + u'\n';
    }
    return all;
}

QString FieldTable::unknown(const QStringList& chosen, const QStringList& names) {
    for (const QString& name : chosen)
        if (!names.contains(name)) return name;
    return {};
}
