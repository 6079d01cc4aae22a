// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdapterLatency.h"

#include <QFile>
#include <QFileInfo>

// Only the last path component of node counts: "/dev/ttyUSB0" under "/sys" gives
// "/sys/class/tty/ttyUSB0/device/latency_timer".
QString AdapterLatency::timerFile(const QString& node, const QString& system) {
    return system + QStringLiteral("/class/tty/") + QFileInfo(node).fileName() +
           QStringLiteral("/device/latency_timer");
}

int AdapterLatency::timerMs(const QString& node, const QString& system) {
    QFile file(timerFile(node, system));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    bool number = false;
    // "16\n" gives 16; empty, non-numeric or negative text ends as -1, just like a file that
    // cannot be opened.
    const int ms = file.read(16).trimmed().toInt(&number);
    return number && ms >= 0 ? ms : -1;
}
