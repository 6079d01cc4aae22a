// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class DeviceLink;
class PageHost;

// The new device password: four characters, confirmed identically.
bool newPasswordValid(const QString& newPassword, const QString& confirmation);

// The new password to the unit on the path of the moment, as the CLI sends
// it (UnitActions::changePassword), under the current password of the
// window. A password that does not match its confirmation or is not 4
// characters long gets the box of text 34 and nothing is sent. Reports in
// the status field: 7 accepted (222 through the relay server), 9 refused,
// 6 no reply.
void changePassword(PageHost& host, DeviceLink& link, const QString& newPassword,
                    const QString& confirmation);
