// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortIdentity.h"

QString PortIdentity::usbIds() const {
    if (!hasUsbIds) return {};
    // Each id is padded to four hex digits, so vendor 0x67b reads "067b".
    return QStringLiteral("%1:%2")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'));
}
