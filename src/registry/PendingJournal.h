// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "registry/UnitRegistry.h"

#include <QString>
#include <QStringList>

// The journal entries of writes that the registry could not take when they
// were made (a server away), each kept in a file of its own in the folder
// "journal-pending/" of the data folder until units sync enters it. The
// files hold what the writes changed: the folder is 0700, the files 0600.
class PendingJournal {
  public:
    // dataFolder as AppSettings has it: ending in '/'.
    explicit PendingJournal(const QString& dataFolder);

    QString folder() const { return folder_; }

    // Keeps the entry of the unit with imei; the file's path, empty when it
    // could not be written.
    QString keep(const QString& imei, const UnitRegistry::JournalEntry& entry) const;

    struct Result {
        int entered = 0;
        int known = 0;           // entered before (its file then outlived the entry)
        QStringList unknownUnit; // kept for a unit the registry does not know (yet)
        QStringList unreadable;
    };
    // Enters each kept entry whose unit the registry knows by its IMEI, once
    // however often this runs, and removes its file.
    UnitRegistry::Status enter(UnitRegistry& registry, Result& result) const;

  private:
    QString folder_;
};
