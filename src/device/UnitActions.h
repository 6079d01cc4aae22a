// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceCommand.h"

#include <QString>

// The unit's one-step commands of the window's buttons, without widgets:
// the password change, the credit enquiry and the clearing of the history.
// One transfer each on the path of the moment, reported with the pages'
// status texts; a refusal ('h') or a failure is in the outcome.
namespace UnitActions {

constexpr int passwordLength = 4;
constexpr int creditCodeLength = 15;

// Four characters, as the password field takes them.
bool passwordValid(const QString& newPassword);
// The new password (kind 7 'w', address 0x80, five bytes: the four password
// bytes and a 0) under the host's current password, on the serial path in
// one frame without a repeat. Nothing is sent for a password passwordValid
// refuses (the outcome then has not run).
Outcome changePassword(DeviceCommand& command, const QString& newPassword);

struct CreditReading {
    Outcome outcome;
    QString text; // the unit's answer, in the edition's code page
};
// The credit enquiry (kind 5 'w') with the operator's code (its first 15
// characters, in the edition's code page, ended by a 0); the unit answers
// over the code.
CreditReading enquireCredit(DeviceCommand& command, const QString& code);

// A history header of 0 (write position 0, no wrap): an empty history.
Outcome clearHistory(DeviceCommand& command);

} // namespace UnitActions
