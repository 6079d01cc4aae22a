// SPDX-License-Identifier: GPL-3.0-or-later
// A silent device: the firmware button (1000) of the real window on com1,
// where dornak-sim takes the requests at line speed and answers none. The
// exchange sends the request 11 times, each waiting one to two seconds;
// the row is the program's CPU time over that elapsed time.
#include "BenchRow.h"
#include "BenchWindow.h"
#include "ChildRuns.h"
#include "EventLoopSpan.h"
#include "SimDevice.h"
#include "link/SerialExchange.h"
#include "pages/ConfigurationPage.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>

namespace {

int silentChild() {
    QTemporaryDir simFolder;
    SimDevice sim(simFolder.path(), {QStringLiteral("--pace"), QStringLiteral("--silent")});
    if (!sim.started()) return ChildRuns::fail(QStringLiteral("dornak-sim did not start"));
    BenchWindow bench(sim.linkPath());
    MainWindow* window = bench.open();
    if (window == nullptr) return ChildRuns::fail(QStringLiteral("the window was not shown"));
    // A silent port is never found by the search; the user picks it.
    if (!bench.pickCom1()) return ChildRuns::fail(QStringLiteral("com1 did not open"));
    EventLoopSpan::idle(1000);

    QPushButton* button = bench.button(window->configurationPage(), 1000);
    const EventLoopSpan span = EventLoopSpan::around([button] { button->click(); });
    const SimReport line = sim.stop();
    if (line.requests != SerialExchange::maxSends)
        return ChildRuns::fail(QStringLiteral("%1 requests reached the device, not %2")
                                   .arg(line.requests)
                                   .arg(SerialExchange::maxSends));
    ChildRuns::note(QStringLiteral("%1 sends in %2 s, cpu %3 s = %4 of elapsed")
                        .arg(line.requests)
                        .arg(span.elapsed, 0, 'f', 3)
                        .arg(span.cpu, 0, 'f', 3)
                        .arg(span.cpuShare(), 0, 'f', 4));
    ChildRuns::figure("cpuShare", span.cpuShare());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (ChildRuns::childMode(argc, argv) == QLatin1String("silent")) {
        QApplication app(argc, argv);
        return silentChild();
    }
    QCoreApplication app(argc, argv);
    const int runs = ChildRuns::runCount(argc, argv, 3);
    std::printf("Silent device through the real window, button 1000, dornak-sim --pace --silent, "
                "%d runs:\n",
                runs);
    const QList<RunFigures> silent = ChildRuns::run(QStringLiteral("silent"), runs, 60000);
    BenchRow{"silent device, 11 sends", "program cpu/elapsed", 0.003, 4,
             ChildRuns::values(silent, QStringLiteral("cpuShare"))}
        .print();
    return 0;
}
