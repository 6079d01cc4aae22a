#pragma once
#include <QString>
#include <QStringList>

// The other processes that have a device open, found through /proc: the
// programs that keep a serial port busy (ModemManager, brltty, a terminal).
class DeviceHolders {
  public:
    // Names (/proc/<pid>/comm) of the processes other than this one that hold
    // node open, each once. A user other than root sees only the descriptors
    // of their own processes; the system's daemons stay hidden then.
    static QStringList of(const QString& node);

    // Those of the programs known to take serial ports (ModemManager, brltty)
    // that are running now: the likely holders when the open descriptors
    // cannot be seen.
    static QStringList usualSuspectsRunning();

  private:
    static bool holds(const QString& processFolder, const QString& node);
    static QString nameOf(const QString& processFolder);
};
