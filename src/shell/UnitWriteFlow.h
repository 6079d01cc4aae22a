// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/UnitWrite.h"
#include "registry/UnitRegistry.h"

#include <vector>

class PageHost;
class SettingsImage;
class UnitBackups;

// The window's side of a write to the unit: the question before it (a
// backup, or cancel), the checked write itself (UnitWrite), and its outcome
// shown in full. A write that did not finish or does not read back as sent
// is named in a dialog with the ways on: write again, and, when what the unit
// held is known (the backup taken before, or what was read), put it back.
class UnitWriteFlow {
  public:
    UnitWriteFlow(PageHost& host, UnitBackups& backups) : host_(host), backups_(backups) {}

    // PageHost::writeToUnit. reason: what the registry records the backup
    // taken before the write as (a restore's is the restore's).
    bool write(std::vector<UnitWrite::Block> blocks, bool guarded,
               UnitRegistry::BackupReason reason = UnitRegistry::BackupReason::beforeWrite);

  private:
    // Shows the outcome; after a write that stopped or differs, offers the
    // ways on until the user closes the dialog. True when the unit holds
    // the blocks written. unrecorded: why the backup taken before the write
    // is not in the unit registry, said with the outcome.
    bool settle(const std::vector<UnitWrite::Block>& blocks, UnitWrite::Outcome outcome,
                const SettingsImage* backup, const QString& backupPath, const QString& unrecorded,
                const QString& imei, UnitRegistry::BackupReason reason);
    // The outcome entered in the unit registry's journal under the unit of
    // imei, and after a verified write whether the unit now matches its
    // latest backup (restAsBackup: that backup was taken just before). Empty
    // when entered or when there is nothing to enter it under; otherwise the
    // registry's failure, in full, to be said with the outcome.
    QString enter(const QString& imei, const UnitWrite::Outcome& outcome,
                  const std::vector<UnitWrite::Block>& sent, bool restAsBackup) const;
    UnitWrite::Options options(bool checkHeld) const;
    QString putBackDone(const std::vector<UnitWrite::Block>& blocks) const;

    PageHost& host_;
    UnitBackups& backups_;
};
