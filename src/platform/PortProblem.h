// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/DeviceHolders.h"

#include <QList>
#include <QString>
#include <QStringList>

// Why a port did not open, with what the user needs in order to mend it.
struct PortProblem {
    enum class Kind {
        accessDenied, // EACCES: the user may not open the device
        inUse,        // EBUSY: another process holds the port (locked or exclusive)
        other,        // any other reason: the system's message says it
    };

    Kind kind = Kind::other;
    int error = 0;
    QString device;        // the device node (links resolved), else the path as given
    QString group;         // accessDenied: the group that owns the device; empty when unknown
    bool rootOnly = false; // accessDenied: the device belongs to group root
    // inUse: the process that holds the device locked, else those seen
    // holding it open.
    QList<DeviceHolder> holders;
    QStringList likely;    // inUse, no holder seen: programs known to take ports that run
    QString systemMessage; // the system's text for error

    // The problem behind error (an errno) from opening path.
    static PortProblem diagnose(const QString& path, int error);
};
