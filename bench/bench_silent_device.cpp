// A transfer to a silent device (11 sends, each waiting one to two seconds):
// CPU time of the process over elapsed time.
#include "BenchSupport.h"
#include "link/SerialLink.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchDevice bench({QStringLiteral("--silent")});
    if (!bench.open()) {
        std::fprintf(stderr, "cannot open the simulated device\n");
        return 1;
    }
    Cfin mainParser;
    linkShared().mainParser = &mainParser;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { linkTick(cuart(), mainParser); });
    tick.start(tickPeriodMs);

    DeviceRequest request;
    request.password = {'0', '9', '5', '8'};
    request.kind = 4;
    request.command = 'r';
    Cfin link;
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = link.transferBlock(request, false, 0, 256);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    tick.stop();
    cuart().closePort();
    std::printf("transfer %s (expected to fail), %u sends, %.2f s\n", ok ? "ok" : "failed",
                static_cast<unsigned>(bench.requestsSeen()), elapsed);
    printRatio("silent device: cpu over elapsed", cpu, elapsed, 0.02);
    return 0;
}
