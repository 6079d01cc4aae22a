// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DeviceHolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
const QString procFolder = QStringLiteral("/proc");

constexpr std::array usualSuspects = {"ModemManager", "brltty"};

// The numbered folders of /proc, one a process, without our own.
QStringList otherProcessFolders() {
    const QString own = QString::number(QCoreApplication::applicationPid());
    QStringList folders;
    const QStringList entries = QDir(procFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        entry.toLongLong(&isNumber);
        if (isNumber && entry != own) folders.append(procFolder + QLatin1Char('/') + entry);
    }
    return folders;
}

QString linkTarget(const QString& link) {
    std::array<char, PATH_MAX> target{};
    const QByteArray local = QFile::encodeName(link);
    const ssize_t length = readlink(local.constData(), target.data(), target.size() - 1);
    if (length <= 0) return {};
    return QFile::decodeName(QByteArray(target.data(), static_cast<int>(length)));
}

// Whether "MAJOR:MINOR:INODE" of /proc/locks is the file that info describes.
bool namesFile(const QByteArray& field, const struct stat& info) {
    const QList<QByteArray> parts = field.split(':');
    if (parts.size() != 3) return false;
    bool read[3] = {};
    const uint fileMajor = parts[0].toUInt(&read[0], 16);
    const uint fileMinor = parts[1].toUInt(&read[1], 16);
    const qulonglong inode = parts[2].toULongLong(&read[2]);
    return read[0] && read[1] && read[2] && fileMajor == major(info.st_dev) &&
           fileMinor == minor(info.st_dev) && inode == info.st_ino;
}
} // namespace

QList<DeviceHolder> DeviceHolders::of(const QString& node) {
    QList<DeviceHolder> holders;
    const QString canonical = QFileInfo(node).canonicalFilePath();
    if (canonical.isEmpty()) return holders;
    for (const QString& folder : otherProcessFolders()) {
        if (!holds(folder, canonical)) continue;
        const QString name = nameOf(folder);
        if (!name.isEmpty()) holders.append({QFileInfo(folder).fileName().toLongLong(), name});
    }
    return holders;
}

QList<DeviceHolder> DeviceHolders::locking(const QString& node) {
    QList<DeviceHolder> holders;
    struct stat info {};
    if (stat(QFile::encodeName(node).constData(), &info) != 0) return holders;
    QFile locks(procFolder + QStringLiteral("/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return holders;
    // "1: FLOCK  ADVISORY  WRITE 4711 00:1a:3 0 EOF": the file by the major and
    // minor number (hex) of its file system and its inode. A process that
    // waits for the lock is listed with "->" and holds nothing.
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK") continue;
        if (!namesFile(fields[5], info)) continue;
        const qint64 pid = fields[4].toLongLong();
        // A process of another pid namespace shows as 0; one that has just
        // ended has no name any more.
        const QString name = nameOf(procFolder + QLatin1Char('/') + QString::number(pid));
        const DeviceHolder holder{pid, name};
        if (pid > 0 && !name.isEmpty() && !holders.contains(holder)) holders.append(holder);
    }
    return holders;
}

QStringList DeviceHolders::usualSuspectsRunning() {
    QStringList running;
    for (const QString& folder : otherProcessFolders()) {
        const QString name = nameOf(folder);
        for (const char* suspect : usualSuspects)
            if (name == QLatin1String(suspect) && !running.contains(name)) running.append(name);
    }
    return running;
}

bool DeviceHolders::holds(const QString& processFolder, const QString& node) {
    const QString fdFolder = processFolder + QStringLiteral("/fd");
    // Unreadable for processes of other users unless we are root: then empty.
    const QStringList descriptors = QDir(fdFolder).entryList(QDir::System | QDir::Files);
    for (const QString& fd : descriptors)
        if (linkTarget(fdFolder + QLatin1Char('/') + fd) == node) return true;
    return false;
}

QString DeviceHolders::nameOf(const QString& processFolder) {
    QFile comm(processFolder + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}
