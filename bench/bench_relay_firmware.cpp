// SPDX-License-Identifier: GPL-3.0-or-later
// Firmware reads through relay-sim (its own process, on loopback) from the
// real window with no port open: button 1000, one relay session each. The
// session polls the status at once, then at each change of the clock's
// second; relay-sim reports the answer ready from the second poll, so the
// next change of the second after the click is the floor, and the row is
// what a run takes beyond it. 60 runs 1 + 1/64 s apart: run i starts i/64 s
// into the i-th second, so their polls fall in every second of the minute,
// :00 included, at phases spread evenly over the second (the last 1/16 s
// left free for runs that end late). Should a second be missed all the
// same, one more run is made for it. The row is the worst run.
#include "BenchRow.h"
#include "BenchWindow.h"
#include "EventLoopSpan.h"
#include "ProcessFigures.h"
#include "RelaySimProcess.h"
#include "pages/ConfigurationPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

namespace {

using WallClock = std::chrono::system_clock;
constexpr int defaultRuns = 60;
constexpr auto runPeriod = std::chrono::microseconds(1015625);

struct RelayRun {
    double overMs = 0;     // beyond the floor
    int pollSecond = 0;    // second of the minute in which the answering poll fell
    double startPhase = 0; // where in its second the run started
    bool answered = false;
};

int secondOfMinute(WallClock::time_point time) {
    const auto sinceEpoch = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch());
    return static_cast<int>(sinceEpoch.count() % 60);
}

double phaseInSecond(WallClock::time_point time) {
    const auto intoSecond =
        time.time_since_epoch() - std::chrono::floor<std::chrono::seconds>(time.time_since_epoch());
    return std::chrono::duration<double>(intoSecond).count();
}

// Waits in the event loop until wall time `when`.
void waitUntil(WallClock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - WallClock::now()).count();
    if (left > 0) EventLoopSpan::idle(static_cast<int>(left));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int runs = defaultRuns;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--runs") == 0) runs = std::max(1, QByteArray(argv[i + 1]).toInt());
    BenchRow row{"relay firmware read", "ms past the next second", 20, 1, {}};

    RelaySimProcess relay({QStringLiteral("--status-after"), QStringLiteral("2")});
    if (relay.port() == 0) {
        row.printMissing("relay-sim did not start");
        return 1;
    }
    BenchWindow bench({}, {{QStringLiteral("relay/host"), QStringLiteral("127.0.0.1")},
                           {QStringLiteral("relay/port"), relay.port()}});
    MainWindow* window = bench.open();
    if (window == nullptr) {
        row.printMissing("the window was not shown");
        return 1;
    }
    bench.choosePort(256); // "not open": the commands go through the relay server
    bench.waitForSearchEnd(5000);
    std::printf("Relay firmware reads through the real window and relay-sim --status-after 2, %d "
                "runs over about a minute; floor: the next change of the clock's second\n",
                runs);
    std::fflush(stdout);

    QPushButton* button = bench.button(window->configurationPage(), 1000);
    auto* firmware = window->configurationPage()->findChild<QLineEdit*>(QStringLiteral("1001"));
    std::vector<RelayRun> results;
    std::set<int> pollSeconds;
    const auto runAt = [&](WallClock::time_point start) {
        waitUntil(start);
        firmware->clear();
        const auto startedAt = WallClock::now();
        const EventLoopSpan span = EventLoopSpan::around([button] { button->click(); });
        RelayRun run;
        const auto nextSecond = std::chrono::ceil<std::chrono::seconds>(startedAt);
        const double floor = std::chrono::duration<double>(nextSecond - startedAt).count();
        run.overMs = (span.elapsed - floor) * 1000.0;
        run.pollSecond = secondOfMinute(nextSecond);
        run.startPhase = phaseInSecond(startedAt);
        run.answered = !firmware->text().isEmpty();
        pollSeconds.insert(run.pollSecond);
        results.push_back(run);
    };
    const double cpuBefore = ProcessFigures::cpuSeconds();
    const auto benchStart = WallClock::now();
    const auto firstStart =
        std::chrono::ceil<std::chrono::seconds>(WallClock::now()) + std::chrono::milliseconds(1020);
    for (int i = 0; i < runs; ++i)
        runAt(firstStart + i * runPeriod); // a late run makes the next start at once
    const int spreadRuns = static_cast<int>(results.size());
    if (runs >= 60) {
        for (int second = 0; second < 60; ++second) {
            if (pollSeconds.count(second) != 0) continue;
            // Half a second into the second before it, the next time it comes.
            auto start = std::chrono::floor<std::chrono::minutes>(WallClock::now()) +
                         std::chrono::seconds(second - 1) + std::chrono::milliseconds(500);
            while (start < WallClock::now())
                start += std::chrono::minutes(1);
            std::printf("  second :%02d had no poll; one more run for it\n", second);
            std::fflush(stdout);
            runAt(start);
        }
    }
    const double wall = std::chrono::duration<double>(WallClock::now() - benchStart).count();
    const double cpu = ProcessFigures::cpuSeconds() - cpuBefore;

    int unanswered = 0;
    for (const RelayRun& run : results) {
        if (!run.answered) ++unanswered;
        row.values.push_back(run.overMs);
    }
    std::vector<RelayRun> worst = results;
    std::sort(worst.begin(), worst.end(),
              [](const RelayRun& a, const RelayRun& b) { return a.overMs > b.overMs; });
    std::printf("  %d runs %.1f ms apart and %d for the seconds they missed, %.1f s in all; "
                "polls in %zu of the 60 seconds of the minute; %d runs without the firmware "
                "text; cpu %.3f s = %.4f of the time\n",
                spreadRuns, runPeriod.count() / 1000.0,
                static_cast<int>(results.size()) - spreadRuns, wall, pollSeconds.size(), unanswered,
                cpu, cpu / wall);
    for (std::size_t i = 0; i < worst.size() && i < 5; ++i)
        std::printf("  worst %zu: %.1f ms past the floor, poll in second :%02d, started %.3f s "
                    "into its second\n",
                    i + 1, worst[i].overMs, worst[i].pollSecond, worst[i].startPhase);
    if (unanswered > 0) {
        row.printMissing(std::to_string(unanswered) + " runs brought no firmware text");
        return 1;
    }
    row.printWorst();
    return 0;
}
