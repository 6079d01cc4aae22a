// SPDX-License-Identifier: GPL-3.0-or-later
// Start: from the exec of velaconf and of velaconf-en to the first paint of
// their window, on the X display the benchmark runs under, timed by an X
// client that listens for DAMAGE (PaintProbe). The reference is the same
// probe on an empty Qt window built here. Each run times the three programs
// one after the other, after one start of each that fills the caches a
// user's machine has filled long before (shown, but not in the row). The programs see a
// settings folder of their own in which every port leads nowhere.
#include "BenchFolders.h"
#include "BenchRow.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "PaintProbe.h"

namespace {

struct Program {
    const char* label;
    QString path;
    std::vector<double> seconds;
};

void printAgainstReference(const Program& program, const Program& reference) {
    BenchRow ratio{"", "", 0, 2, {}};
    for (std::size_t i = 0; i < program.seconds.size() && i < reference.seconds.size(); ++i)
        ratio.values.push_back(program.seconds[i] / reference.seconds[i]);
    if (ratio.values.empty()) return;
    std::printf("  %s against the empty Qt window (median %.3f s): min %.2f median %.2f\n",
                program.label, BenchRow{"", "", 0, 3, reference.seconds}.median(), ratio.min(),
                ratio.median());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--runs") == 0) runs = std::max(1, QByteArray(argv[i + 1]).toInt());
    Program reference{"empty window", QStringLiteral(EMPTY_WINDOW_PATH), {}};
    Program czech{"velaconf", QStringLiteral(VELACONF_PATH), {}};
    Program english{"velaconf-en", QStringLiteral(VELACONF_EN_PATH), {}};
    BenchRow czechRow{"start to first paint, Czech", "seconds", 0.15, 3, {}};
    BenchRow englishRow{"start to first paint, English", "seconds", 0.15, 3, {}};

    PaintProbe probe;
    QString why;
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        why = QStringLiteral("QT_QPA_PLATFORM is %1, not xcb").arg(platform);
    if (!why.isEmpty() || !probe.open(why)) {
        czechRow.printMissing(why.toStdString());
        englishRow.printMissing(why.toStdString());
        return 0;
    }
    QTemporaryDir folder;
    useFoldersWithoutPorts(folder.path());
    std::printf("Start to first paint under X (DAMAGE listener), %d runs after one untimed "
                "start of each:\n",
                runs);
    std::fflush(stdout);
    for (Program* program : {&reference, &czech, &english}) {
        const PaintProbe::Start first = probe.timeFirstPaint(program->path, {}, 10000);
        std::printf("  untimed first start: %s %s\n", program->label,
                    first.painted
                        ? qPrintable(QString::number(first.seconds, 'f', 3) + QStringLiteral(" s"))
                        : qPrintable(first.detail));
    }
    for (int run = 1; run <= runs; ++run) {
        for (Program* program : {&reference, &czech, &english}) {
            const PaintProbe::Start start = probe.timeFirstPaint(program->path, {}, 10000);
            std::printf("  run %d: %s %s%s\n", run, program->label,
                        start.painted ? qPrintable(QString::number(start.seconds, 'f', 3) +
                                                   QStringLiteral(" s, "))
                                      : "NOT PAINTED: ",
                        qPrintable(start.detail));
            if (start.painted) program->seconds.push_back(start.seconds);
        }
        std::fflush(stdout);
    }
    czechRow.values = czech.seconds;
    englishRow.values = english.seconds;
    czechRow.print();
    printAgainstReference(czech, reference);
    englishRow.print();
    printAgainstReference(english, reference);
    return 0;
}
