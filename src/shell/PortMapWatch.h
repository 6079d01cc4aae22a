// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/PortWatcher.h"
#include "platform/Settings.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <array>

// Keeps the port map in step with the devices that come and go: it remembers
// each adapter it has not seen before (so the adapter keeps its port number
// whatever node it gets when plugged in again) and tells which ports' devices
// appeared and which went away. The kernel reports the changes (inotify); a
// change never waits for a poll.
class PortMapWatch : public QObject {
    Q_OBJECT
  public:
    PortMapWatch(AppSettings& settings, const DeviceFolders& folders, QObject* parent = nullptr);

    // Remembers the adapters plugged in now and starts watching; the devices
    // present now count as seen.
    void start();
    // The path of port index + 1 in the map the settings hold now.
    QString portPath(int index) const;
    const DeviceFolders& folders() const { return folders_; }

    // udev completes what it knows of a new device a moment after it names
    // the device; the list is shown again once more after that.
    static constexpr int settleMs = 1000;

  signals:
    // The map or the devices behind it changed: the list shows them anew.
    void devicesChanged();
    void appeared(int portIndex);
    void disappeared(int portIndex);

  private:
    using Presence = std::array<bool, AppSettings::portCount>;

    void recheck();
    Presence follow();
    void followAdapterFolder();

    AppSettings& settings_;
    const DeviceFolders folders_;
    PortWatcher watcher_;
    // udev names a new adapter in its folder after its node exists.
    QFileSystemWatcher adapterFolder_;
    QTimer recheckSoon_;
    QTimer settled_;
    QStringList paths_;
    Presence present_{};
};
