// SPDX-License-Identifier: GPL-3.0-or-later
// A fleet backup of 16 units through relay-sim on loopback, velaconf-cli as a
// process of its own: --jobs 8 against --jobs 1 in the same run. Prints the
// elapsed time of each, their ratio (the aim: eight at a time at least six
// times as fast) and each run's peak resident set.
//
//   bench_fleet_backup          the relay session's real waits (a status poll
//                               a second; about three minutes)
//   bench_fleet_backup --quick  the tests' short waits (polls of 20 ms), where
//                               the work itself, not the waiting, is measured
//   bench_fleet_backup --scale  one unit, then 64, 256 and 512 units at --jobs
//                               equal to their count: each run's elapsed time
//                               over the one unit's, and its peak resident set
//                               (the aims: within 1.2 times, at most 64 MiB);
//                               with --quick too, the short waits
//   --status-after N            relay-sim reports each session ready at the
//                               N-th status poll only (2: the floor of a
//                               real unit, about a second and a half)
#include "BenchRow.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int units = 16;
constexpr int scaleCounts[] = {64, 256, 512};

struct FleetRun {
    int exitCode = -1;
    double seconds = 0;
    long peakKib = 0; // ru_maxrss of the velaconf-cli process
    int files = 0;
};

// The program as its own child, so that wait4 gives its own peak resident set.
FleetRun runFleet(const QStringList& arguments, const QString& outFolder) {
    std::vector<std::string> argv{VELACONF_CLI_PATH};
    for (const QString& argument : arguments)
        argv.push_back(argument.toStdString());
    FleetRun run;
    std::fflush(stdout); // the child must not print what this process has not yet
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> pointers;
        for (std::string& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKib = usage.ru_maxrss;
    run.files = static_cast<int>(QDir(outFolder).entryList(QDir::Files).size());
    return run;
}

bool writeUnits(const QString& path, int count) {
    QString list;
    for (int i = 1; i <= count; ++i)
        list += QStringLiteral("unit-%1\n").arg(i);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(list.toUtf8()) == list.toUtf8().size();
}

// A backup of count units, all at once.
FleetRun scaleRun(const QTemporaryDir& dir, const QString& relay, int count, bool quick) {
    const QString out = dir.filePath(QStringLiteral("scale%1").arg(count));
    const QString list = dir.filePath(QStringLiteral("scale%1.txt").arg(count));
    QDir().mkpath(out);
    if (!writeUnits(list, count)) return {};
    QStringList arguments = {QStringLiteral("--relay"), relay,
                             QStringLiteral("--units"), list,
                             QStringLiteral("--jobs"),  QString::number(count),
                             QStringLiteral("--quiet")};
    if (quick) arguments << QStringLiteral("--quick-waits");
    arguments << QStringLiteral("backup") << out + QStringLiteral("/{name}.cfg");
    return runFleet(arguments, out);
}

// The machine's load averages over 1, 5 and 15 minutes: figures taken on a
// shared machine are only compared with others taken under a like load.
QByteArray loadAverages() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("unknown");
    return file.readLine().split(' ').mid(0, 3).join(' ');
}

// One unit, then ever more at once, against the same relay server.
int scale(const QTemporaryDir& dir, const QString& relay, bool quick) {
    std::printf("load before: %s\n", loadAverages().constData());
    const FleetRun one = scaleRun(dir, relay, 1, quick);
    std::printf("%s waits: 1 unit: %.2f s, exit %d, peak RSS %.1f MiB\n", quick ? "short" : "real",
                one.seconds, one.exitCode, static_cast<double>(one.peakKib) / 1024.0);
    bool allWritten = one.exitCode == 0 && one.files == 1;
    for (const int count : scaleCounts) {
        const FleetRun run = scaleRun(dir, relay, count, quick);
        std::printf("%d units, --jobs %d: %.2f s = %.2f times one unit's, exit %d, %d files, "
                    "peak RSS %.1f MiB\n",
                    count, count, run.seconds, run.seconds / one.seconds, run.exitCode, run.files,
                    static_cast<double>(run.peakKib) / 1024.0);
        printRatio(
            qPrintable(QStringLiteral("fleet backup: %1 units at once over one unit").arg(count)),
            run.seconds, one.seconds, 1.2);
        allWritten = allWritten && run.exitCode == 0 && run.files == count;
    }
    std::printf("load after: %s\n", loadAverages().constData());
    return allWritten ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());

    QProcess relay;
    // --status-after N: the server reports a session ready only at its N-th
    // status poll, as a real unit's answer takes its time; the polls, once
    // each change of the second, then set each unit's floor.
    QStringList simOptions = {QStringLiteral("--port"), QStringLiteral("0"),
                              QStringLiteral("--unit-per-id")};
    const qsizetype statusAfter = app.arguments().indexOf(QStringLiteral("--status-after"));
    if (statusAfter > 0)
        simOptions << QStringLiteral("--status-after") << app.arguments().value(statusAfter + 1);
    relay.start(QStringLiteral(RELAY_SIM_PATH), simOptions);
    QByteArray said;
    const QRegularExpression listening(QStringLiteral("listening on (\\S+)"));
    QRegularExpressionMatch match;
    while (!(match = listening.match(QString::fromUtf8(said))).hasMatch() &&
           relay.waitForReadyRead(5000))
        said += relay.readAllStandardOutput();
    if (!match.hasMatch()) {
        std::fprintf(stderr, "relay-sim did not start\n");
        return 1;
    }
    if (app.arguments().contains(QStringLiteral("--scale"))) {
        const int status = scale(dir, match.captured(1), quick);
        relay.terminate();
        relay.waitForFinished(5000);
        return status;
    }
    QFile unitsFile(dir.filePath(QStringLiteral("units.txt")));
    if (!writeUnits(unitsFile.fileName(), units)) return 1;

    FleetRun runs[2];
    const int jobs[2] = {1, 8};
    for (int k = 0; k < 2; ++k) {
        const QString out = dir.filePath(QStringLiteral("out%1").arg(jobs[k]));
        QDir().mkpath(out);
        QStringList arguments = {QStringLiteral("--relay"), match.captured(1),
                                 QStringLiteral("--units"), unitsFile.fileName(),
                                 QStringLiteral("--jobs"),  QString::number(jobs[k]),
                                 QStringLiteral("--quiet")};
        if (quick) arguments << QStringLiteral("--quick-waits");
        arguments << QStringLiteral("backup") << out + QStringLiteral("/{name}.cfg");
        runs[k] = runFleet(arguments, out);
        std::printf("fleet backup of %d units, --jobs %d: %.2f s, exit %d, %d files, peak RSS "
                    "%.1f MiB\n",
                    units, jobs[k], runs[k].seconds, runs[k].exitCode, runs[k].files,
                    static_cast<double>(runs[k].peakKib) / 1024.0);
    }
    relay.terminate();
    relay.waitForFinished(5000);

    std::printf("%s waits: --jobs 8 is %.2f times as fast as --jobs 1\n", quick ? "short" : "real",
                runs[0].seconds / runs[1].seconds);
    printRatio("fleet backup: elapsed --jobs 8 over --jobs 1", runs[1].seconds, runs[0].seconds,
               1.0 / 6.0);
    const bool allWritten = runs[0].files == units && runs[1].files == units &&
                            runs[0].exitCode == 0 && runs[1].exitCode == 0;
    return allWritten ? 0 : 1;
}
