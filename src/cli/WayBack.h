// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"
#include "UnitRoute.h"
#include "device/NumberListBlock.h"
#include "device/SettingsImage.h"
#include "platform/Settings.h"
#include "texts/Edition.h"

#include <QString>
#include <QStringList>

// The command that puts a unit back after a write that stopped half-way:
// the restore of the backup taken before it, or, for a write of a few fields
// or of one slot, the same command with the values the unit held when it was
// read a moment before. It reaches the unit as this run did (route, edition,
// where the password comes from), never with the password itself.
class WayBack {
  public:
    struct Command {
        QStringList words; // velaconf-cli first; empty when there is none
        QString unnamed;   // what no command can write back (a field's key, "slot N")
        QString reason;    // why there is none, when it is not that (in the run's words)
        bool named() const { return !words.isEmpty(); }
    };

    WayBack(const Invocation& invocation, const AppSettings& settings, const UnitRoute& route);

    Command restore(const QString& backup) const;
    // set with the held values of the fields the write changes.
    Command fields(const SettingsImage& held, const SettingsImage& wanted) const;
    // numbers set (or clear) of the slot (1 to 2048) as it was held.
    Command slot(const NumberListBlock& held, const NumberListBlock& wanted, int slot) const;
    // numbers import --listed-only of a file that holds the slots the import
    // changes as they were held: one command, however many slots, that
    // rewrites only those. The file is written here, into folder (the
    // backups folder, private like the numbers: the imported file may have
    // come from standard input or from a medium that cannot be written),
    // named after the unit and the time.
    Command numbers(const NumberListBlock& held, const NumberListBlock& wanted,
                    const QString& folder, const QString& unit) const;

    // The words as one line for a POSIX shell: quoted where the shell would
    // read a word otherwise.
    static QString shellLine(const QStringList& words);
    // What the error says after a write that reached the unit: the command,
    // or why there is none.
    static QString said(const Command& command, const Edition& words);

  private:
    // The program and the options that reach the unit as this run did.
    QStringList start() const;
    // The command's words read as velaconf-cli reads them; false when it refuses them.
    bool readBack(const QStringList& words, Invocation& read, QString* refusal = nullptr) const;

    const Invocation& invocation_;
    const AppSettings& settings_;
    const UnitRoute& route_;
};
