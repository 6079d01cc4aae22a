// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"

#include <QString>

// The options of signal --watch (--interval S) and of history (--format
// text|csv|json) into the invocation; what is wrong with them, or nothing.
QString readPictureOptions(bool watch, bool hasInterval, const QString& interval, bool hasFormat,
                           const QString& format, const Edition& texts, Invocation& invocation);
