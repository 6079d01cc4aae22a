// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class DeviceLink;
class PageHost;

// The new device password: four characters, confirmed identically.
bool newPasswordValid(const QString& newPassword, const QString& confirmation);

// Writes the new password to the device (kind 7, address 0x80, five bytes:
// the four password bytes and a 0) in one frame on the serial link, under
// the current password of the window. A password that does not match its
// confirmation or is not 4 characters long gets the box of text 34 and
// nothing is sent. Reports in the status field: 7 accepted, 9 refused,
// 6 no reply.
void changePassword(PageHost& host, DeviceLink& link, const QString& newPassword,
                    const QString& confirmation);
