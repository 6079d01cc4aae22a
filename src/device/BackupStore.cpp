// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupStore.h"

#include "platform/PrivateFiles.h"
#include "texts/ToolTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

const QString unknownUnit = QStringLiteral("unknown");
// Used both to build a file name and to parse it back, so a change here needs the same change in
// backupNamePattern(), or existing and new backups drop out of the list.
const QString nameTimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString listingTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr qint64 recentSeconds = 60 * 60;

// Captures the unit, the time and the optional sequence. The unit part admits just the characters
// unitName() lets through, so the first hyphen after it always starts the date.
const QRegularExpression& backupNamePattern() {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^backup-([0-9A-Za-z]+)-(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})(?:_(\d+))?\.cfg$)"));
    return pattern;
}

// The backup a file name describes; no path when the name is not a backup's.
BackupStore::Backup backupOf(const QFileInfo& file) {
    BackupStore::Backup backup;
    const QRegularExpressionMatch match = backupNamePattern().match(file.fileName());
    if (!match.hasMatch()) return backup;
    // The pattern checks only the count of digits: a month 13 gets through it and is turned away
    // here.
    const QDateTime made = QDateTime::fromString(match.captured(2), nameTimeFormat);
    if (!made.isValid()) return backup;
    backup.path = file.filePath();
    // "unknown" becomes an empty IMEI here, and unitName() turns an empty one back into "unknown",
    // so the two forms stay interchangeable.
    backup.imei = match.captured(1) == unknownUnit ? QString() : match.captured(1);
    backup.made = made;
    backup.size = file.size();
    // fileName() writes no suffix for the first backup of a second, so a missing one reads as 1.
    backup.sequence = match.hasCaptured(3) ? match.captured(3).toInt() : 1;
    return backup;
}

// Sequences are compared as numbers, so _10 counts as newer than _9, which a comparison of names
// would reverse. The path settles what is left, such as two units backed up in the same second,
// and keeps the order the same on every listing.
bool newerFirst(const BackupStore::Backup& a, const BackupStore::Backup& b) {
    if (a.made != b.made) return a.made > b.made;
    if (a.sequence != b.sequence) return a.sequence > b.sequence;
    return a.path > b.path;
}

QString padded(const QString& text, qsizetype width) {
    return text.leftJustified(width, u' ');
}

} // namespace

BackupStore::BackupStore(const QString& programFolder)
    : folder_(programFolder + QStringLiteral("backups/")) {}

QString BackupStore::unitName(const QString& imei) {
    QString name;
    for (const QChar c : imei) {
        const char16_t u = c.unicode();
        // Spelled out as ASCII ranges because QChar's own letter and digit tests accept other
        // scripts, which backupNamePattern() would not find again. "35-69/38" becomes "356938", so
        // no separator reaches the path.
        const bool asciiLetterOrDigit =
            (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (asciiLetterOrDigit) name += c;
    }
    return name.isEmpty() ? unknownUnit : name;
}

QString BackupStore::fileName(const QString& imei, const QDateTime& made, int sequence) {
    QString name =
        QStringLiteral("backup-%1-%2").arg(unitName(imei), made.toString(nameTimeFormat));
    if (sequence > 1) name += QStringLiteral("_%1").arg(sequence);
    return name + QStringLiteral(".cfg");
}

std::vector<BackupStore::Backup> BackupStore::list() const {
    std::vector<Backup> backups;
    const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files);
    for (const QFileInfo& file : files) {
        Backup backup = backupOf(file);
        if (!backup.path.isEmpty()) backups.push_back(std::move(backup));
    }
    std::sort(backups.begin(), backups.end(), newerFirst);
    return backups;
}

bool BackupStore::hasRecentBackup(const QString& imei, const QDateTime& now) const {
    const QString unit = unitName(imei);
    for (const Backup& backup : list()) {
        // Both sides go through unitName(): the listed IMEI comes from a file name and is already
        // reduced, while the caller's may still hold other characters or be empty.
        if (unitName(backup.imei) != unit) continue;
        const qint64 age = backup.made.secsTo(now);
        // The hour is half open: an age of 3599 seconds counts, 3600 does not.
        if (age >= 0 && age < recentSeconds) return true;
    }
    return false;
}

QString BackupStore::write(const SettingsImage& image, const QString& imei,
                           const QDateTime& now) const {
    if (!makePrivateFolder(folder_, true)) return {};
    int sequence = 1;
    QString path = folder_ + fileName(imei, now);
    // Tries the plain name, then _2, _3 and so on until one is free, so an earlier backup of the
    // same second is not overwritten.
    while (QFileInfo::exists(path))
        path = folder_ + fileName(imei, now, ++sequence);
    return image.writeFile(path) && makePrivateFile(path) ? path : QString();
}

BackupStore::Table BackupStore::table(const std::vector<Backup>& backups, const Edition& chosen) {
    Table table;
    table.headings = {toolText(chosen, ToolText::backupUnit),
                      toolText(chosen, ToolText::backupDate),
                      toolText(chosen, ToolText::backupSize)};
    const QString unknown = toolText(chosen, ToolText::backupUnknownUnit);
    for (const Backup& backup : backups)
        table.rows << QStringList{backup.imei.isEmpty() ? unknown : backup.imei,
                                  backup.made.toString(listingTimeFormat),
                                  QString::number(backup.size)};
    return table;
}

QString BackupStore::listingText(const std::vector<Backup>& backups, const Edition& chosen) {
    if (backups.empty()) return toolText(chosen, ToolText::backupNone) + u'\n';
    Table listed = table(backups, chosen);
    // The headings join the rows of this local table, so they are measured and padded like the
    // data below them.
    listed.rows.prepend(listed.headings);
    // Every column but the last as wide as its widest text, and two spaces.
    std::array<qsizetype, 2> widths{};
    for (const QStringList& row : std::as_const(listed.rows))
        for (std::size_t column = 0; column < widths.size(); ++column)
            widths[column] =
                std::max(widths[column], row[static_cast<qsizetype>(column)].size() + 2);
    QString listing;
    // The last column goes out unpadded, so lines carry no trailing spaces. The indexes rely on
    // table() giving each row, headings included, three cells.
    for (const QStringList& row : std::as_const(listed.rows))
        listing += padded(row[0], widths[0]) + padded(row[1], widths[1]) + row[2] + u'\n';
    return listing;
}
