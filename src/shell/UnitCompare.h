// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "texts/ToolTexts.h"

#include <QString>
#include <QStringList>

class PageHost;
class SettingsImage;
class SettingsFiles;

// The unit against the pages: the unit's four blocks are read (the pages do
// not change, nothing is written) and every field that differs is listed in
// the pages' own terms (UnitComparison); the list can be saved as text.
class UnitCompare {
  public:
    UnitCompare(PageHost& host, SettingsFiles& files);

    void compareWithUnit();
    // The unit read and compared with a backup of the registry (name: the
    // backup in words), as with the pages.
    void compareWithBackup(const SettingsImage& backup, const QString& name);
    // Two backups compared with each other, the older first; nothing is read.
    void compareBackups(const SettingsImage& older, const SettingsImage& newer,
                        const QString& name);

  private:
    // The unit's four blocks into unit; false when the read failed (said in
    // the status field). The registry notes whether the unit matches its
    // latest backup.
    bool readUnit(SettingsImage& unit);
    void show(const QString& title, const QStringList& differences, ToolText count, ToolText agree);
    void saveText(const QString& text);

    PageHost& host_;
    SettingsFiles& files_;
};
