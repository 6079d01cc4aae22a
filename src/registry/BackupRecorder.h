// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "registry/UnitRegistry.h"

#include <QString>

// A backup already in its file, recorded in the registry too when the unit
// is one the registry knows (by IMEI). The file comes first: whatever the
// registry does, the file stays, and a registry that fails is said in full.
class BackupRecorder {
  public:
    // Where the registry lives (the setting registry/url; empty: the embedded one).
    explicit BackupRecorder(const QString& url);

    // Records the backup of the unit with imei, written to path. Empty when
    // it was recorded, or when there is nothing to record it under (no IMEI,
    // no unit of that IMEI, no embedded registry made yet); otherwise what
    // failed, naming the file that holds the backup: in the words of words
    // when given (the command line's locale), else of the edition. named: the
    // registry's unit the run was asked for, if any (see UnitRegistry::unitForRecord).
    QString record(const QString& path, const QString& imei, const SettingsImage& image,
                   const Edition& chosen, UnitRegistry::BackupReason reason, const QDateTime& made,
                   const Edition* words = nullptr, const QString& named = QString()) const;

  private:
    QString url_;
};
