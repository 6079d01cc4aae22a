// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortMapWatch.h"

#include <QFileInfo>

PortMapWatch::PortMapWatch(AppSettings& settings, const DeviceFolders& folders, QObject* parent)
    : QObject(parent), settings_(settings), folders_(folders) {
    // One look for a burst of changes (udev makes the node, then its links).
    recheckSoon_.setSingleShot(true);
    recheckSoon_.setInterval(0);
    settled_.setSingleShot(true);
    settled_.setInterval(settleMs);
    connect(&recheckSoon_, &QTimer::timeout, this, &PortMapWatch::recheck);
    connect(&settled_, &QTimer::timeout, this, &PortMapWatch::devicesChanged);
    const auto soon = [this] { recheckSoon_.start(); };
    connect(&watcher_, &PortWatcher::appeared, this, soon);
    connect(&watcher_, &PortWatcher::disappeared, this, soon);
    connect(&adapterFolder_, &QFileSystemWatcher::directoryChanged, this, soon);
}

void PortMapWatch::start() {
    rememberNewAdapters(settings_, folders_);
    present_ = follow();
}

QString PortMapWatch::portPath(int index) const {
    return settings_.portPath(index + 1, folders_);
}

void PortMapWatch::recheck() {
    const bool remembered = rememberNewAdapters(settings_, folders_) > 0;
    const Presence before = present_;
    present_ = follow();
    if (!remembered && present_ == before) return;
    emit devicesChanged();
    settled_.start();
    for (int index = 0; index < AppSettings::portCount; ++index)
        if (before[index] && !present_[index]) emit disappeared(index);
    for (int index = 0; index < AppSettings::portCount; ++index)
        if (!before[index] && present_[index]) emit appeared(index);
}

// Watches the paths of the map as it stands and says which lead to a device.
PortMapWatch::Presence PortMapWatch::follow() {
    Presence present{};
    QStringList paths;
    paths.reserve(AppSettings::portCount);
    for (int index = 0; index < AppSettings::portCount; ++index) {
        paths.append(portPath(index));
        present[index] = !paths.last().isEmpty() && QFileInfo::exists(paths.last());
    }
    if (paths != paths_) {
        paths_ = paths;
        watcher_.watch(paths_);
    }
    followAdapterFolder();
    return present;
}

// The adapters' folder, or while it does not exist (udev makes it with the
// first adapter) its nearest existing ancestor, whose change announces it.
void PortMapWatch::followAdapterFolder() {
    QString folder = folders_.adapters;
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        folder = parent == folder ? QString() : parent;
    }
    const QStringList watched = adapterFolder_.directories();
    if (watched == QStringList{folder}) return;
    if (!watched.isEmpty()) adapterFolder_.removePaths(watched);
    if (!folder.isEmpty()) adapterFolder_.addPath(folder);
}
