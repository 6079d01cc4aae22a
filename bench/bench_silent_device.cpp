// A transfer to a silent device (11 sends, each waiting one to two seconds):
// CPU time of the process over elapsed time.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchDevice bench({QStringLiteral("--silent")});
    DeviceLink link(Edition::czech(), benchPortPath);
    if (!bench.open(link)) {
        std::fprintf(stderr, "cannot open the simulated device\n");
        return 1;
    }
    link.startTicking();

    DeviceRequest request;
    request.password = {'0', '9', '5', '8'};
    request.kind = 4;
    request.command = 'r';
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = link.exchange().transferBlock(request, false, 0, 256);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    link.stopTicking();
    link.port().closePort();
    std::printf("transfer %s (expected to fail), %u sends, %.2f s\n", ok ? "ok" : "failed",
                static_cast<unsigned>(bench.requestsSeen()), elapsed);
    printRatio("silent device: cpu over elapsed", cpu, elapsed, 0.02);
    return 0;
}
