// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"
#include "texts/Edition.h"

#include <QString>

// The command line of the unit's one-step commands: where password
// change's new password comes from (never the command line itself, where ps
// shows it), credit's code, image write's range. Each gives the usage
// error, or an empty text.
namespace UnitActionOptions {

// fileSet, file: --new-password-file and its value; VELACONF_NEW_PASSWORD otherwise.
QString read(bool fileSet, const QString& file, const Edition& texts, Invocation& invocation);
QString readCreditCode(const Edition& texts, const Invocation& invocation);
// image write --range A-B (addresses in decimal or 0x hex, both included):
// within the memory, and only where an image may be written.
QString readImageRange(bool given, const QString& range, const Edition& texts,
                       Invocation& invocation);

} // namespace UnitActionOptions
