#include "platform/Settings.h"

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

struct PortRange {
    int first;          // first port number of the range
    int count;          // ports in the range
    const char* device; // device path without its index
};

// The default map: USB adapters first, as those are what technicians plug in,
// then modem-class USB devices, then the built-in UARTs.
constexpr PortRange defaultRanges[] = {
    {1, 16, "/dev/ttyUSB"},
    {17, 16, "/dev/ttyACM"},
    {33, 32, "/dev/ttyS"},
};

} // namespace

QString AppSettings::filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velaconf/velaconf.conf");
}

AppSettings AppSettings::load() {
    AppSettings settings;
    const QSettings file(filePath(), QSettings::IniFormat);
    readText(file, "device/password", settings.devicePassword);
    readText(file, "service/accessWord", settings.accessWord);
    readText(file, "relay/host", settings.relayHost);
    readPort(file, "relay/port", settings.relayPort);
    readText(file, "relay/userId", settings.relayUserId);
    for (int n = 1; n <= portCount; ++n) {
        settings.portOverrides[n - 1] =
            file.value(QStringLiteral("ports/com%1").arg(n)).toString().trimmed();
    }
    return settings;
}

QString AppSettings::portPath(int n) const {
    if (n < 1 || n > portCount) return {};
    const QString& chosen = portOverrides[n - 1];
    return chosen.isEmpty() ? defaultPortPath(n) : chosen;
}

QString defaultPortPath(int n) {
    for (const PortRange& range : defaultRanges) {
        if (n >= range.first && n < range.first + range.count)
            return QLatin1String(range.device) + QString::number(n - range.first);
    }
    return {};
}
