// Reading the 34816-byte number list (136 exchanges) from the simulated device
// paced at 19200 baud: elapsed time over the time the bytes need on the wire.
#include "BenchSupport.h"
#include "link/Poster.h"
#include "link/SerialLink.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {
class WindowPoster : public QObject, public Poster {
  public:
    void postReplyDone() override {
        QMetaObject::invokeMethod(
            this, [] { linkShared().replyArrived = true; }, Qt::QueuedConnection);
    }
    void postStatusText(int) override {}
    void postStatusLine(const std::string&) override {}
    void postLogLine(const std::string&) override {}
    void transferProgress(uint32_t, uint32_t) override {}
    void transferActive(bool) override {}
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchDevice bench({QStringLiteral("--pace")});
    if (!bench.open()) {
        std::fprintf(stderr, "cannot open the simulated device\n");
        return 1;
    }
    WindowPoster poster;
    linkShared().poster = &poster;
    Cfin mainParser;
    linkShared().mainParser = &mainParser;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { linkTick(cuart(), mainParser); });
    tick.start(tickPeriodMs);
    cuart().setReceiveWake([&] {
        QMetaObject::invokeMethod(
            &tick, [&] { cuart().drainInto(mainParser); }, Qt::QueuedConnection);
    });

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
    Cfin link;
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = link.transferBlock(request, false, 0, chunk);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    tick.stop();
    cuart().closePort();
    cuart().setReceiveWake({});
    std::printf("transfer %s, %u requests seen, cpu %.2f s\n", ok ? "ok" : "FAILED",
                static_cast<unsigned>(bench.requestsSeen()), cpu);
    printRatio("number list read: elapsed over wire time", elapsed, wireSeconds, 1.03);
    // The pseudo-terminal carries the requests at once; only the replies are paced.
    printRatio("number list read: elapsed over paced reply time", elapsed,
               exchanges * (17.0 + chunk + 2.0) / 1920.0, 1.03);
    return ok ? 0 : 1;
}
