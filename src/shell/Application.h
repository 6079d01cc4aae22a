// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

struct Edition;

// The application: its start sequence, then the main window until it closes.
class Application {
  public:
    // Runs the program in the given edition; returns its exit code: 0, or
    // usageError when the command line holds an option the program does not know.
    static int run(int argc, char** argv, const Edition& chosen);

    static constexpr int usageError = 2;

    // Where config/, the history folder and internet_log/ live: the user's
    // data folder ($XDG_DATA_HOME/velaconf/, one for both editions), or the
    // executable's own folder when a file velaconf.portable stands in it (the
    // portable layout). Ends with '/'; empty when the data folder cannot be
    // made (the folders are then relative to the current one).
    static QString findProgramFolder(const QString& executableFolder);
};
