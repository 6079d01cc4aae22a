// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"
#include "texts/Edition.h"

#include <QString>

// The unit's password from where the command line says, read before the
// first request: the option's value, a file's first line, standard input
// (from a terminal without echo), VELACONF_PASSWORD, or the settings. The
// password is never part of a message.
namespace PasswordSource {

// The password into invocation.password; the error (exit 3) when it could not be read.
QString read(Invocation& invocation, const Edition& words);
// password change: the new password into invocation.newPassword, read the
// same ways and checked (four characters); a terminal asks for it twice.
QString readNew(Invocation& invocation, const Edition& words);

} // namespace PasswordSource
