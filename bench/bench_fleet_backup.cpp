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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());

    QProcess relay;
    relay.start(QStringLiteral(RELAY_SIM_PATH),
                {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--unit-per-id")});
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
    QString list;
    for (int i = 1; i <= units; ++i)
        list += QStringLiteral("unit-%1\n").arg(i);
    QFile unitsFile(dir.filePath(QStringLiteral("units.txt")));
    if (!unitsFile.open(QIODevice::WriteOnly) || unitsFile.write(list.toUtf8()) < 0) return 1;
    unitsFile.close();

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
