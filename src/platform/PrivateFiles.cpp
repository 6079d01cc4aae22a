// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
} // namespace

bool makePrivateFolder(const QString& path, bool ours) {
    if (path.isEmpty()) return false;
    // The folders that do not exist yet, from the deepest up.
    QStringList missing;
    // Prepending puts parents first, as mkdir needs: with only /a there, /a/b/c gives /a/b, then
    // /a/b/c.
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
         !QFileInfo::exists(folder); folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        // The root is its own parent; without this stop the loop could run forever.
        if (folder == QFileInfo(folder).path()) break;
    }
    for (const QString& folder : missing) {
        // A failed mkdir is fine when the folder is there by now, made by another process
        // meanwhile.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(path).isDir() && (!ours || setMode(path, 0700));
}

bool keepPrivateIn(const QString& path, const QString& folder) {
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) !=
        QDir::cleanPath(QDir(folder).absolutePath()))
        return true;
    return makePrivateFile(path);
}

bool makePrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Without O_TRUNC an existing file keeps its contents; O_NOFOLLOW makes a link at path fail.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The mode given to open counts only for a new file and is cut by the umask, so it is set
    // again here.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}
