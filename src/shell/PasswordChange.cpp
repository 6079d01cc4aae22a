// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordChange.h"

#include "device/DeviceCommand.h"
#include "device/UnitActions.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"

// Checks a new password against its confirmation and hands it to UnitActions for sending; the
// comparison is exact, so upper and lower case differ.
bool newPasswordValid(const QString& newPassword, const QString& confirmation) {
    return newPassword == confirmation && UnitActions::passwordValid(newPassword);
}

void changePassword(PageHost& host, DeviceLink& link, const QString& newPassword,
                    const QString& confirmation) {
    DeviceCommand command(host, link);
    if (command.busy()) return;
    // Comes after the busy check, so a running command ends the call without a box.
    if (!newPasswordValid(newPassword, confirmation)) {
        host.prompts().message(host.text(34));
        return;
    }
    UnitActions::changePassword(command, newPassword);
}
