// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// The hold-back timer of a USB serial adapter (FTDI and its kin): the
// driver keeps received bytes until the timer runs out or its buffer fills,
// so every reply waits up to this long. The kernel shows it in sysfs,
// system/class/tty/<name>/device/latency_timer, where the owner of the port
// can lower it.
class AdapterLatency {
  public:
    // The timer file of the terminal device node (links resolved, e.g.
    // "/dev/ttyUSB0"), whether or not it exists.
    static QString timerFile(const QString& node, const QString& system);
    // The timer in milliseconds; -1 when the device has none.
    static int timerMs(const QString& node, const QString& system);
};
