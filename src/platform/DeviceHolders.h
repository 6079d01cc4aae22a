// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A process that holds a device: its id and its program's name.
struct DeviceHolder {
    qint64 pid = 0;
    QString name; // /proc/<pid>/comm
    bool operator==(const DeviceHolder&) const = default;
};

// The other processes that have a device open, found through /proc: the
// programs that keep a serial port busy (ModemManager, brltty, a terminal).
class DeviceHolders {
  public:
    // The processes other than this one that hold node open, each once. A
    // user other than root sees only the descriptors of their own processes;
    // the system's daemons stay hidden then.
    static QList<DeviceHolder> of(const QString& node);

    // The processes that hold node locked (flock), as /proc/locks lists them
    // for every user: the one that keeps our programs off a port. This
    // process is named too when it holds the lock on another descriptor.
    static QList<DeviceHolder> locking(const QString& node);

    // Those of the programs known to take serial ports (ModemManager, brltty)
    // that are running now: the likely holders when the open descriptors
    // cannot be seen.
    static QStringList usualSuspectsRunning();

  private:
    static bool holds(const QString& processFolder, const QString& node);
    static QString nameOf(const QString& processFolder);
};
