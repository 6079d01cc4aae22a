// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// A text setting keeps its default when the key is missing or empty: an
// empty host or access word would only make the program unusable.
void readText(const QSettings& file, const char* key, QString& value) {
    const QString stored = file.value(QLatin1String(key)).toString();
    if (!stored.isEmpty()) value = stored;
}

// A TCP port outside 1 to 65535 (or not a number) keeps the default.
void readPort(const QSettings& file, const char* key, int& value) {
    bool isNumber = false;
    const int stored = file.value(QLatin1String(key)).toString().trimmed().toInt(&isNumber);
    if (isNumber && stored >= 1 && stored <= 65535) value = stored;
}

// A switch keeps its default when the key is missing or holds no yes or no.
void readSwitch(const QSettings& file, const char* key, bool& value) {
    const QString stored = file.value(QLatin1String(key)).toString().trimmed().toLower();
    if (stored == u"true" || stored == u"1" || stored == u"yes") value = true;
    if (stored == u"false" || stored == u"0" || stored == u"no") value = false;
}

struct PortRange {
    int first;        // first port number of the range
    int count;        // ports in the range
    const char* node; // node name without its index

    bool holds(int n) const { return n >= first && n < first + count; }
};

// The default map: USB adapters first, as those are what technicians plug in,
// then modem-class USB devices, then the built-in UARTs.
constexpr PortRange defaultRanges[] = {
    {1, 16, "ttyUSB"},
    {17, 16, "ttyACM"},
    {33, 32, "ttyS"},
};

const PortRange* rangeOf(int n) {
    for (const PortRange& range : defaultRanges)
        if (range.holds(n)) return &range;
    return nullptr;
}

using PortFlags = std::array<bool, AppSettings::portCount>;

// A port number that a new adapter may take: its own default number, else the
// first number of the same range that nothing holds; 0 when all are held.
int freeNumberFor(int defaultNumber, const PortFlags& held) {
    const PortRange* range = rangeOf(defaultNumber);
    if (!range) return 0;
    if (!held[defaultNumber - 1]) return defaultNumber;
    for (int n = range->first; n < range->first + range->count; ++n)
        if (!held[n - 1]) return n;
    return 0;
}

// True when the link already has a port: remembered, or named by a ports/comN
// setting.
bool isPlaced(const AppSettings& settings, const QString& link) {
    for (int i = 0; i < AppSettings::portCount; ++i)
        if (settings.adapterLinks[i] == link || settings.portOverrides[i] == link) return true;
    return false;
}

} // namespace

QString AppSettings::filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velaconf/velaconf.conf");
}

QString AppSettings::dataFolder() {
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return generic.isEmpty() ? QString() : generic + QStringLiteral("/velaconf/");
}

AppSettings AppSettings::load() {
    AppSettings settings;
    const QSettings file(filePath(), QSettings::IniFormat);
    readText(file, "device/password", settings.devicePassword);
    readText(file, "service/accessWord", settings.accessWord);
    readText(file, "relay/host", settings.relayHost);
    readPort(file, "relay/port", settings.relayPort);
    readText(file, "relay/userId", settings.relayUserId);
    readSwitch(file, "backup/askBeforeWrite", settings.askBackupBeforeWrite);
    readSwitch(file, "write/verify", settings.verifyWrites);
    readSwitch(file, "write/changesOnly", settings.writeChangesOnly);
    for (int n = 1; n <= portCount; ++n) {
        settings.portOverrides[n - 1] =
            file.value(QStringLiteral("ports/com%1").arg(n)).toString().trimmed();
        settings.adapterLinks[n - 1] =
            file.value(QStringLiteral("ports/byId/com%1").arg(n)).toString().trimmed();
    }
    settings.traceEnabled = file.value(QStringLiteral("trace/enabled"), false).toBool();
    readText(file, "registry/url", settings.registryUrl);
    return settings;
}

bool AppSettings::storeTraceEnabled(bool enabled) {
    QSettings file(filePath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("trace/enabled"), enabled);
    file.sync();
    return file.status() == QSettings::NoError;
}

QString AppSettings::portPath(int n, const DeviceFolders& folders) const {
    if (n < 1 || n > portCount) return {};
    if (!portOverrides[n - 1].isEmpty()) return portOverrides[n - 1];
    if (!adapterLinks[n - 1].isEmpty()) return adapterLinks[n - 1];
    const QString plain = defaultPortPath(n, folders.devices);
    if (plain.isEmpty()) return {};
    const QString node = QFileInfo(plain).canonicalFilePath();
    if (node.isEmpty()) return plain; // no device there now, so no adapter holds it
    for (int m = 0; m < portCount; ++m) {
        if (adapterLinks[m].isEmpty() || !portOverrides[m].isEmpty()) continue;
        if (QFileInfo(adapterLinks[m]).canonicalFilePath() == node) return {};
    }
    return plain;
}

QString defaultPortPath(int n) {
    return defaultPortPath(n, DeviceFolders{}.devices);
}

QString defaultPortPath(int n, const QString& deviceFolder) {
    const PortRange* range = rangeOf(n);
    if (!range) return {};
    return deviceFolder + QLatin1Char('/') + QLatin1String(range->node) +
           QString::number(n - range->first);
}

int defaultPortNumber(const QString& nodeName) {
    for (const PortRange& range : defaultRanges) {
        const QLatin1String prefix(range.node);
        if (!nodeName.startsWith(prefix)) continue;
        const QString index = nodeName.mid(prefix.size());
        bool isNumber = false;
        const int value = index.toInt(&isNumber);
        // "ttyUSB01" or "ttyUSB+1" is not a node of the map
        if (!isNumber || index != QString::number(value) || value < 0 || value >= range.count)
            continue;
        return range.first + value;
    }
    return 0;
}

int rememberNewAdapters(AppSettings& settings, const DeviceFolders& folders) {
    PortFlags held{};
    for (int i = 0; i < AppSettings::portCount; ++i)
        held[i] = !settings.portOverrides[i].isEmpty() || !settings.adapterLinks[i].isEmpty();

    // By name, so adapters seen together for the first time get their numbers
    // in the same order on every machine.
    const QFileInfoList links =
        QDir(folders.adapters)
            .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QSettings file(AppSettings::filePath(), QSettings::IniFormat);
    int remembered = 0;
    for (const QFileInfo& link : links) {
        const QString path = link.absoluteFilePath();
        const QString node = link.canonicalFilePath();
        if (node.isEmpty() || isPlaced(settings, path)) continue;
        const int number = freeNumberFor(defaultPortNumber(QFileInfo(node).fileName()), held);
        if (number == 0) continue;
        held[number - 1] = true;
        file.setValue(QStringLiteral("ports/byId/com%1").arg(number), path);
        ++remembered;
    }
    if (remembered == 0) return 0;
    file.sync();
    settings = AppSettings::load();
    return remembered;
}
