// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/SettingsImage.h"
#include "device/UnitWrite.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Whether a unit still holds its latest backup, noted in the registry each
// time the unit is seen whole: read in full, or just written and verified.
// A unit the registry does not know (by IMEI) is passed by.
class BackupMatch {
  public:
    // Where the registry lives (the setting registry/url; empty: the embedded one).
    explicit BackupMatch(const QString& url);

    // The unit's four blocks, read at seen, against its latest backup. Empty
    // when noted or when there is nothing to note it under; otherwise what
    // failed, in full.
    QString afterRead(const QString& imei, const SettingsImage& unit, const Edition& chosen,
                      const QDateTime& seen) const;
    // A write that ended verified at seen: the unit holds the blocks sent.
    // restAsBackup: the latest backup was taken just before this write, so
    // whatever the write did not touch is as that backup holds it.
    QString afterWrite(const QString& imei, const std::vector<UnitWrite::Block>& blocks,
                       bool restAsBackup, const Edition& chosen, const QDateTime& seen) const;

    // What a verified write says about the match: no when a part it wrote
    // differs from the backup; yes when none does and the rest of the unit is
    // known to be as the backup (restAsBackup, or all four blocks written
    // whole); not known otherwise.
    static std::optional<bool> ofWrite(const std::vector<UnitWrite::Block>& blocks,
                                       const SettingsImage& backup, bool restAsBackup);

  private:
    // Notes what judge says of the unit of imei against its latest backup.
    template <typename Judge>
    QString note(const QString& imei, const Edition& chosen, const QDateTime& seen,
                 Judge judge) const;

    QString url_;
};
