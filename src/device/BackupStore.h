// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "SettingsImage.h"
#include "texts/Edition.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// Backups of units: settings files (SettingsImage) in the folder "backups/"
// under the program folder, named by the unit's IMEI and the local date and
// time they were made, so that they sort by unit and time:
//
//   backup-356938035643809-2026-12-17_14-05-09.cfg
//
// A unit whose IMEI is not known is "unknown". Two backups of one unit within
// the same second get "_2", "_3" … before ".cfg" rather than replace each
// other. Times come in from the caller, so tests choose the clock.
class BackupStore {
  public:
    struct Backup {
        QString path;
        QString imei; // as in the name; empty for "unknown"
        QDateTime made;
        qint64 size = 0;
        int sequence = 1; // 2, 3 … for a second, third backup within one second
    };

    // programFolder as ProgramTexts has it: ending in '/', or empty.
    explicit BackupStore(const QString& programFolder);

    QString folder() const { return folder_; }

    // The IMEI as it goes into a name: its ASCII letters and digits only,
    // "unknown" when none are left.
    static QString unitName(const QString& imei);
    static QString fileName(const QString& imei, const QDateTime& made, int sequence = 1);

    // Every backup in the folder, newest first; files not named as backups
    // are no backups.
    std::vector<Backup> list() const;
    // Was a backup of this unit made in the hour before now? A backup dated
    // after now (a clock set back) does not count, so one more is made.
    bool hasRecentBackup(const QString& imei, const QDateTime& now) const;

    // Writes the image as a new backup of the unit, atomically; the path of
    // the file, or empty when it could not be written (nothing is left behind).
    QString write(const SettingsImage& image, const QString& imei, const QDateTime& now) const;

    // The backups as a table, one row each: unit, date and time, size.
    struct Table {
        QStringList headings;
        QList<QStringList> rows;
    };
    static Table table(const std::vector<Backup>& backups, const Edition& chosen);
    // The same table as text, in aligned columns under its heading.
    static QString listingText(const std::vector<Backup>& backups, const Edition& chosen);

  private:
    QString folder_;
};
