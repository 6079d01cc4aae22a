// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"

#include <QString>

// What --help prints, in the language of words: the whole program, or one
// command.
QString generalHelp(const Edition& words);
QString commandHelp(const Edition& words, Command command);
// "velaconf-cli 0.1" and the licence notice
QString versionText(const Edition& words);
