// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortWatcher.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The folder that holds path, or, while that folder does not exist yet
// (/dev/serial/by-id before the first adapter), its nearest existing ancestor,
// whose change announces it.
QString watchableFolderOf(const QString& path) {
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) return {};
        folder = parent;
    }
    return folder;
}

// Links followed at most this far (udev's links lead to the node in one step).
constexpr int linkSteps = 8;

// The folders on the way from path to its device: its own, and that of each
// link target, also of a target that does not exist yet.
void addFoldersOnTheWay(const QString& path, QSet<QString>& wanted) {
    QString step = path;
    for (int i = 0; i < linkSteps && !step.isEmpty(); ++i) {
        wanted.insert(watchableFolderOf(step));
        const QFileInfo info(step);
        if (!info.isSymLink()) return;
        step = info.symLinkTarget();
    }
}
} // namespace

PortWatcher::PortWatcher(QObject* parent) : QObject(parent) {
    rescanSoon_.setSingleShot(true);
    rescanSoon_.setInterval(0);
    connect(&rescanSoon_, &QTimer::timeout, this, &PortWatcher::rescan);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &rescanSoon_,
            qOverload<>(&QTimer::start));
}

void PortWatcher::watch(const QStringList& paths) {
    paths_ = paths;
    paths_.removeAll(QString());
    paths_.removeDuplicates();
    followFolders();
    present_ = presentPaths();
}

void PortWatcher::rescan() {
    followFolders();
    const QSet<QString> now = presentPaths();
    const QSet<QString> before = present_;
    present_ = now;
    for (const QString& path : paths_) {
        if (now.contains(path) && !before.contains(path)) emit appeared(path);
        if (before.contains(path) && !now.contains(path)) emit disappeared(path);
    }
}

// Watches the folder of each path and, for a link, the folder of the device it
// leads to: a simulator's link stays when its terminal goes, and a link may be
// made before its device.
void PortWatcher::followFolders() {
    QSet<QString> wanted;
    for (const QString& path : paths_)
        addFoldersOnTheWay(path, wanted);
    wanted.remove(QString());
    const QStringList watched = watcher_.directories();
    for (const QString& folder : watched)
        if (!wanted.contains(folder)) watcher_.removePath(folder);
    for (const QString& folder : wanted)
        if (!watched.contains(folder)) watcher_.addPath(folder);
}

QSet<QString> PortWatcher::presentPaths() const {
    QSet<QString> present;
    for (const QString& path : paths_)
        if (QFileInfo::exists(path)) present.insert(path);
    return present;
}
