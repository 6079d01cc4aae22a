#pragma once
#include "Invocation.h"

#include <QString>

// What --help prints: the whole program, or one command.
QString generalHelp();
QString commandHelp(Command command);
// "velaconf-cli 0.1"
QString versionText();
