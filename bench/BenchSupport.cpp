/*
 * Runs the device simulator as a child process and enters its link in the settings as com1, where
 * open() and benchPortPath() rely on it. The constructor sets the config folder first, waits for
 * the link and then writes the settings. Link and request log share one temporary folder, and
 * requestsSeen() counts the lines of that log.
 */
#include "BenchSupport.h"

#include "platform/Settings.h"
#include "platform/Wait.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <sys/resource.h>

BenchDevice::BenchDevice(const QStringList& simOptions) {
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    const QString link = dir.filePath(QStringLiteral("com1"));
    sim.start(QStringLiteral(DORNAK_SIM_PATH),
              QStringList{QStringLiteral("--link"), link, QStringLiteral("--log"),
                          dir.filePath(QStringLiteral("requests.log"))} +
                  simOptions);
    // A running process is not enough: the port can be opened only once the link exists, so
    // started needs both waits to succeed.
    started =
        sim.waitForStarted(5000) && Wait::forMs([&] { return QFileInfo::exists(link); }, 5000);
    {
        // The block ends the QSettings object, whose destructor writes the file, so a later load
        // finds the new path.
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ports/com1"), link);
    }
}

BenchDevice::~BenchDevice() {
    sim.terminate();
    sim.waitForFinished(5000);
}

bool BenchDevice::open(DeviceLink& link) {
    return started && link.port().openPort(0) == 0;
}

std::string benchPortPath(int portNumber) {
    return AppSettings::load().portPath(portNumber).toStdString();
}

int BenchDevice::requestsSeen() const {
    QFile log(dir.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly)) return 0;
    return log.readAll().count('\n');
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void printRatio(const char* name, double measured, double reference, double target) {
    const double ratio = measured / reference;
    std::printf("%s: %.4f / %.4f = ratio %.4f (target at most %.2f) %s\n", name, measured,
                reference, ratio, target, ratio <= target ? "ok" : "OVER");
}
