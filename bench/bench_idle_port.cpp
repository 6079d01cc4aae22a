// SPDX-License-Identifier: GPL-3.0-or-later
// The real window at rest: the search has found dornak-sim on com1 and the
// port stays open, no transfer runs. The row is the program's CPU time over
// ten seconds of its event loop.
#include "BenchRow.h"
#include "BenchWindow.h"
#include "ChildRuns.h"
#include "EventLoopSpan.h"
#include "SimDevice.h"
#include "shell/PortSearch.h"

#include <QApplication>
#include <cstdio>

namespace {

// The heading in main shows this in whole seconds by integer division, 10000 / 1000 = 10, so keep
// it a multiple of 1000.
constexpr int idleMs = 10000;

// Each failed step returns before the figure is written, so a window that never came to rest with
// its port open gives no cpuShare.
int idleChild() {
    // Declared before sim and so destroyed after it: the log folder outlives the process that
    // writes there.
    QTemporaryDir simFolder;
    SimDevice sim(simFolder.path(), {QStringLiteral("--pace")});
    if (!sim.started()) return ChildRuns::fail(QStringLiteral("dornak-sim did not start"));
    BenchWindow bench(sim.linkPath());
    MainWindow* window = bench.open();
    if (window == nullptr) return ChildRuns::fail(QStringLiteral("the window was not shown"));
    if (!bench.waitForSearchEnd(10000) || window->portSearch().state() != PortSearch::idle ||
        !window->link().portOpen())
        return ChildRuns::fail(QStringLiteral("the search did not find com1"));
    // The result is dropped: this second keeps work left over from the start and the search out of
    // the measured span.
    EventLoopSpan::idle(1000);

    const EventLoopSpan span = EventLoopSpan::idle(idleMs);
    // Stopped only after the span is taken, so the port stays open throughout it.
    const SimReport line = sim.stop();
    ChildRuns::note(QStringLiteral("%1 s open and idle, cpu %2 s = %3 of elapsed; %4 request "
                                   "(the search's probe)")
                        .arg(span.elapsed, 0, 'f', 3)
                        .arg(span.cpu, 0, 'f', 3)
                        .arg(span.cpuShare(), 0, 'f', 4)
                        .arg(line.requests));
    // For example, 0.03 s of CPU over 10 s gives 0.003, the figure main's row is set against.
    ChildRuns::figure("cpuShare", span.cpuShare());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Decided before an application object exists, since a process may have only one: the child's
    // widgets need QApplication.
    if (ChildRuns::childMode(argc, argv) == QLatin1String("idle")) {
        QApplication app(argc, argv);
        return idleChild();
    }
    QCoreApplication app(argc, argv);
    const int runs = ChildRuns::runCount(argc, argv, 3);
    std::printf("Idle with a port open: the real window, com1 found, %d s each, %d runs:\n",
                idleMs / 1000, runs);
    const QList<RunFigures> idle = ChildRuns::run(QStringLiteral("idle"), runs, 60000);
    BenchRow{"idle with a port open", "program cpu/elapsed", 0.003, 4,
             ChildRuns::values(idle, QStringLiteral("cpuShare"))}
        .print();
    return 0;
}
