// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "registry/SqlDialect.h"

#include <QStringList>
#include <vector>

// The registry's tables, as a list of steps: step n takes a registry from
// version n to n + 1. A registry records its version in registry_meta; on
// open, the steps it lacks run forward in one transaction, and a registry of
// a version above the last step is left alone and refused (a newer program
// made it, and this one would misread it).
//
//   units           one row per unit; retired units keep their history, and
//                   whether the unit matched its latest backup when last seen
//   blocks          each block's bytes once, by SHA-256 (compressed)
//   images          the four blocks of a settings file, by their hashes
//   backups         immutable: unit, time, image, who took it and why
//   takers          who took a backup and why (the reason): the few pairs
//   latest_backups  the time and key of each unit's newest backup
//   journal         append-only: every write to a unit and how it ended
//   numbers         the numbers and flags of each unit's latest backup
//   imported_files  backup files of the backups folder already taken in
class RegistrySchema {
  public:
    static std::vector<QStringList> steps(const SqlDialect& dialect);
    static int currentVersion(const SqlDialect& dialect) {
        return static_cast<int>(steps(dialect).size());
    }
    // Creates registry_meta when it is missing (the first statement of all).
    static QString createMeta();

  private:
    static QStringList narrowBackups(const SqlDialect& dialect);
};
