// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"
#include "texts/Edition.h"

#include <QString>

// The command line of password change and credit: where the new password
// comes from (never the command line itself, where ps shows it), and the
// credit code. Each gives the usage error, or an empty text.
namespace NewPasswordOptions {

// fileSet, file: --new-password-file and its value; VELACONF_NEW_PASSWORD otherwise.
QString read(bool fileSet, const QString& file, const Edition& texts, Invocation& invocation);
QString readCreditCode(const Edition& texts, const Invocation& invocation);

} // namespace NewPasswordOptions
