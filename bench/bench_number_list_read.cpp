// Reading the 34816-byte number list (136 exchanges) from the simulated device
// paced at 19200 baud: elapsed time over the time the bytes need on the wire.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>


int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchDevice bench({QStringLiteral("--pace")});
    DeviceLink link(Edition::czech(), benchPortPath);
    if (!bench.open(link)) {
        std::fprintf(stderr, "cannot open the simulated device\n");
        return 1;
    }
    link.startTicking();

    constexpr uint32_t length = 0x8800, chunk = 256;
    constexpr uint32_t exchanges = length / chunk;
    // Request header 17 bytes; reply 17 + 256 + 2.
    const double wireBytes = exchanges * (17.0 + 17.0 + chunk + 2.0);
    const double wireSeconds = wireBytes / 1920.0;

    DeviceRequest request;
    request.password = {'0', '9', '5', '8'};
    request.kind = 1;
    request.address = 0x800;
    request.length = length;
    request.command = 'r';
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = link.exchange().transferBlock(request, false, 0, chunk);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    link.stopTicking();
    link.port().closePort();
    std::printf("transfer %s, %u requests seen, cpu %.2f s\n", ok ? "ok" : "FAILED",
                static_cast<unsigned>(bench.requestsSeen()), cpu);
    printRatio("number list read: elapsed over wire time", elapsed, wireSeconds, 1.03);
    // The pseudo-terminal carries the requests at once; only the replies are paced.
    printRatio("number list read: elapsed over paced reply time", elapsed,
               exchanges * (17.0 + chunk + 2.0) / 1920.0, 1.03);
    return ok ? 0 : 1;
}
