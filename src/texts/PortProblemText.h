// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/PortProblem.h"
#include "texts/Edition.h"

#include <QString>

// Why the port did not open and how to mend it, in the edition's language:
// the device and the group that owns it with the command that gives access,
// the program that holds the port, or the system's message.
QString portProblemText(const Edition& chosen, const PortProblem& problem);
