// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QtGlobal>

// What the device behind a port path is, as far as the system tells.
struct PortIdentity {
    enum class Kind {
        absent,         // no path, or nothing at the path now
        pseudoTerminal, // a terminal of /dev/pts (a simulator, a test)
        onBoard,        // a UART of the machine itself (/dev/ttyS…)
        onBoardNoUart,  // a /dev/ttyS… node behind which no UART answers
        usbAdapter,     // a USB device with vendor and product ids
        serialDevice,   // another serial port the system reports
        unknownDevice,  // something exists there, but no serial port the system knows
    };

    Kind kind = Kind::absent;
    QString node;         // the device the path leads to (links resolved); empty when absent
    QString description;  // the product name the device reports
    QString manufacturer; // the maker the device reports
    QString serialNumber;
    bool hasUsbIds = false;
    quint16 vendorId = 0;
    quint16 productId = 0;

    bool present() const { return kind != Kind::absent; }
    // "0403:6001", empty without USB ids.
    QString usbIds() const;
};
