// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

// Tells when the device at a port path appears or disappears (an adapter
// plugged in or pulled out, a simulator started or stopped), without polling:
// the kernel reports every change of the folders that hold the paths and
// their devices (inotify through QFileSystemWatcher), and the watcher then
// compares which paths lead to something with what it saw before.
class PortWatcher : public QObject {
    Q_OBJECT
  public:
    explicit PortWatcher(QObject* parent = nullptr);

    // The paths to watch (the port map); those present now count as seen.
    void watch(const QStringList& paths);
    const QStringList& paths() const { return paths_; }
    bool isPresent(const QString& path) const { return present_.contains(path); }
    // The folders the kernel reports on now.
    QStringList folders() const { return watcher_.directories(); }

  signals:
    void appeared(const QString& path);
    void disappeared(const QString& path);

  private:
    void rescan();
    void followFolders();
    QSet<QString> presentPaths() const;

    QFileSystemWatcher watcher_;
    // One rescan for a burst of changes (udev makes the node, then its links).
    QTimer rescanSoon_;
    QStringList paths_;
    QSet<QString> present_;
};
