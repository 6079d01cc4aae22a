// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ExitCode.h"
#include "Invocation.h"
#include "platform/Settings.h"

#include <QString>
#include <QStringList>

// The command line read into an Invocation, or what to print instead: the
// help, the version, or one line saying what is wrong with it (exit 64).
struct ParsedCommandLine {
    enum class Action { run, print, fail };
    Action action = Action::fail;
    Invocation invocation;
    QString text; // to print (help, version) or the error, without the program's name
    int exitCode = ExitCode::usage;
};

// arguments as QCoreApplication::arguments() has them (the program first);
// settings give the defaults of the password, the relay port and the user id;
// language is that of the help and the errors.
ParsedCommandLine parseCommandLine(const QStringList& arguments, const AppSettings& settings,
                                   Edition::Language language);
