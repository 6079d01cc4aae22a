// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "UnitOffer.h"
#include "device/SettingsImage.h"
#include "pages/PageHost.h"
#include "registry/UnitRegistry.h"

#include <QString>
#include <memory>

class BackupStore;
class DeviceCommand;
class PageHost;
class SettingsFiles;
class UnitWriteFlow;

// Backups of units in the user's data folder (BackupStore): made from the
// menu, offered before a write to a unit, and loaded back into the pages.
class UnitBackups {
  public:
    UnitBackups(PageHost& host, SettingsFiles& files);

    // The unit's four blocks into a new backup named by its IMEI, on the path
    // of the moment; the pages do not change. The backup's path, or empty
    // when none was made (the status field says which block failed).
    QString backUpUnit();

    // What the question before a write decided.
    struct WriteGuard {
        bool proceed = true;
        // The backup taken now: what the unit held just before the write.
        std::unique_ptr<SettingsImage> backup;
        QString backupPath;
        // Why that backup is not in the unit registry, when it failed there.
        QString unrecorded;
        // The unit's IMEI as the question read it; empty when not asked or not read.
        QString imei;
    };
    // Before a block of a settings file is written to the unit: when the
    // setting asks for it and no backup of this unit (by its IMEI, read now)
    // is from the last hour, the user is asked: back up and write (the
    // default), write without a backup, or cancel. Cancel, Esc and closing
    // the question write nothing, and neither does a backup that failed.
    // reason: what the registry records that backup as.
    WriteGuard
    guardWrite(UnitRegistry::BackupReason reason = UnitRegistry::BackupReason::beforeWrite);
    // A backup written: the message area says where, with a button that
    // opens its folder, and offers a unit of imei that the registry does
    // not know.
    void showBackupSaved(const QString& path, const QString& imei = QString());
    // The offer of units the registry does not know; it outlives its messages.
    const UnitOffer& offer() const { return offer_; }
    // A backup in its file that the unit registry did not take: why, in full.
    void showUnrecorded(const QString& path, const QString& why);
    // The message button that opens the folder of a file.
    static MessageAction openFolder(const Edition& chosen, const QString& file);

    // The backup the user picks from the list (unit, date, size) into the
    // pages, as a settings file is read (nothing is sent to the unit); or,
    // when the user chooses so, to the unit: the unit is read and compared
    // with the backup first, and only once the user has seen what differs
    // is the backup written (writes: the window's checked write).
    void restoreFromBackup(UnitWriteFlow& writes);
    // A backup to the unit, once the user has seen how it differs (path: its
    // file, or the registry's backup in words).
    void writeToUnit(const SettingsImage& backup, const QString& path, UnitWriteFlow& writes);

  private:
    BackupStore store() const;
    // The unit's IMEI, read now (and kept as the IMEI last read); empty when
    // it cannot be read.
    QString readImei(DeviceCommand& command);
    // The path of the new backup, or empty with the reason in failure. A
    // backup in its file is recorded in the unit registry too when the
    // registry knows the unit; unrecorded says why it was not, if it failed.
    QString backUp(DeviceCommand& command, const QString& imei, QString& failure,
                   SettingsImage& image, UnitRegistry::BackupReason reason, QString& unrecorded);

    PageHost& host_;
    SettingsFiles& files_;
    UnitOffer offer_;
};
