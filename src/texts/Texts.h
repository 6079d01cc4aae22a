// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "texts/Edition.h"

#include <QString>

// The numbered texts the program shows, in the given edition. A number
// without an entry gives an empty text. Entry 202, the relay host, has no
// fixed text: the internet page shows the setting relay/host; here it is the
// built-in default.
QString loadText(const Edition& chosen, int number);
bool hasText(const Edition& chosen, int number);

// The user id the internet page starts with: the setting relay/userId
// (userIdSetting), else text 203 of the edition.
QString defaultUserId(const Edition& chosen, const QString& userIdSetting);
