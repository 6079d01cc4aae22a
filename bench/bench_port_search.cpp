// SPDX-License-Identifier: GPL-3.0-or-later
// The port search of the real window with no device: every port of the map
// leads to a missing file, so the search walks all 255 ports (three ticks
// each) and gives up with text 17. With accessibility on: Qt's AT-SPI
// bridge forced on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON; Qt 6 no longer reads
// QT_ACCESSIBILITY) and a listener that takes every event and asks about its
// source, as a screen reader would. The bridge needs a window system with one (xcb) and a
// session bus; under the offscreen platform accessibility stays off, and
// the row says so.
#include "BenchRow.h"
#include "BenchWindow.h"
#include "ChildRuns.h"
#include "EventLoopSpan.h"
#include "texts/Texts.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>
#include <cstdio>

namespace {

int searchChild() {
    BenchWindow bench;
    MainWindow* window = bench.open();
    if (window == nullptr) return ChildRuns::fail(QStringLiteral("the window was not shown"));
    bool timedOut = false;
    const EventLoopSpan span =
        EventLoopSpan::untilSignal(&bench.prompts, &BenchPrompts::messageShown, 60000, timedOut);
    if (timedOut) return ChildRuns::fail(QStringLiteral("the search did not give up"));
    if (bench.prompts.messages.value(0) != loadText(Edition::czech(), 17))
        return ChildRuns::fail(
            QStringLiteral("the search ended with \"%1\"").arg(bench.prompts.messages.value(0)));
    ChildRuns::note(QStringLiteral("%1 s searching, cpu %2 s = %3 of elapsed; accessibility %4")
                        .arg(span.elapsed, 0, 'f', 3)
                        .arg(span.cpu, 0, 'f', 3)
                        .arg(span.cpuShare(), 0, 'f', 4)
                        .arg(QAccessible::isActive() ? QStringLiteral("active")
                                                     : QStringLiteral("not active")));
    ChildRuns::figure("cpuShare", span.cpuShare());
    ChildRuns::figure("accessible", QAccessible::isActive() ? 1 : 0);
    return 0;
}

// Why accessibility cannot be on here, or empty.
QString accessibilityObstacle() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.startsWith(QLatin1String("offscreen")) ||
        platform.startsWith(QLatin1String("minimal")))
        return QStringLiteral("the %1 platform has no accessibility bridge").arg(platform);
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return QStringLiteral("no display");
    if (!QDBusConnection::sessionBus().isConnected())
        return QStringLiteral("no session bus (run under dbus-run-session)");
    // The accessibility bus is started on demand; a desktop session has it
    // running before any program starts, and Qt does not wait for it.
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    if (!address.isValid())
        return QStringLiteral("no accessibility bus (at-spi2-core): %1")
            .arg(address.error().message());
    return {};
}

// The screen reader's stand-in, registered once it says so.
bool startListener(QProcess& listener) {
    listener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    listener.start(QStringLiteral(A11Y_LISTENER_PATH), QStringList());
    if (!listener.waitForStarted(5000)) return false;
    while (listener.waitForReadyRead(10000))
        if (listener.readAllStandardOutput().contains("listening")) return true;
    return false;
}

QString stopListener(QProcess& listener) {
    listener.write("stop\n");
    listener.closeWriteChannel();
    listener.waitForFinished(5000);
    return QString::fromLocal8Bit(listener.readAllStandardOutput()).trimmed();
}

} // namespace

int main(int argc, char** argv) {
    if (ChildRuns::childMode(argc, argv) == QLatin1String("search")) {
        QApplication app(argc, argv);
        return searchChild();
    }
    QCoreApplication app(argc, argv);
    const int runs = ChildRuns::runCount(argc, argv, 3);
    BenchRow row{
        "port search with no device, accessibility on", "program cpu/elapsed", 0.05, 4, {}};

    const QString obstacle = accessibilityObstacle();
    QProcess listener;
    const bool listening = obstacle.isEmpty() && startListener(listener);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    std::printf("Port search with no device through the real window, %d runs; accessibility: "
                "%s, listener %s:\n",
                runs, obstacle.isEmpty() ? "bridge forced on" : qPrintable(obstacle),
                listening ? "registered for object, window and focus events, asking name, role and "
                            "state of each event's source"
                          : "none");
    const QList<RunFigures> search =
        ChildRuns::run(QStringLiteral("search"), runs, 90000, environment);
    if (listening) std::printf("  listener: %s\n", qPrintable(stopListener(listener)));
    row.values = ChildRuns::values(search, QStringLiteral("cpuShare"));
    const std::vector<double> accessible = ChildRuns::values(search, QStringLiteral("accessible"));
    const bool allAccessible =
        !accessible.empty() &&
        std::all_of(accessible.begin(), accessible.end(), [](double active) { return active > 0; });
    if (!allAccessible) row.measure += " (accessibility NOT active)";
    row.print();

    std::printf("For comparison, one run with accessibility off:\n");
    const QList<RunFigures> plain = ChildRuns::run(QStringLiteral("search"), 1, 90000);
    (void)plain;
    return 0;
}
