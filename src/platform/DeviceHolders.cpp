#include "platform/DeviceHolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <limits.h>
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
} // namespace

QStringList DeviceHolders::of(const QString& node) {
    QStringList names;
    const QString canonical = QFileInfo(node).canonicalFilePath();
    if (canonical.isEmpty()) return names;
    for (const QString& folder : otherProcessFolders()) {
        if (!holds(folder, canonical)) continue;
        const QString name = nameOf(folder);
        if (!name.isEmpty() && !names.contains(name)) names.append(name);
    }
    return names;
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
