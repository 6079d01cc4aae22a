// SPDX-License-Identifier: GPL-3.0-or-later
#include "DashFile.h"

#include "platform/FileReplace.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DashFile {

bool is(const QString& path) {
    return path == QLatin1String("-");
}

bool readInput(qint64 limit, QByteArray& bytes) {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) return false;
    bytes.clear();
    // Standard input may be a pipe: read to its end, never more than the limit allows.
    while (bytes.size() <= limit) {
        const QByteArray piece = input.read(limit + 1 - bytes.size());
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    return input.error() == QFileDevice::NoError;
}

bool write(const QString& path, const QByteArray& bytes, QString& why) {
    if (!is(path)) return replaceFile(path, bytes.constData(), bytes.size(), &why);
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0)
        return true;
    why = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
    return false;
}

bool writePrivate(const QString& path, const QByteArray& bytes, QString& why) {
    if (is(path)) return write(path, bytes, why);
    // The bytes go into a file beside the named one that takes its place at
    // the end: made private before they are written, others never see them.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return true;
    why = file.errorString();
    return false;
}

} // namespace DashFile
