// A firmware read through relay-sim on loopback, the device's answer showing
// at the second status poll as it does with a real device: the session cannot
// end before the clock's second changes after its first poll. Prints the
// elapsed time over that floor, and the CPU time over the elapsed time (the
// wait sleeps in the event loop).
#include "BenchSupport.h"
#include "net/RelaySession.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "relay-sim/RelayServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());

    DeviceModel device;
    RelayService service(device);
    RelayFaults faults;
    faults.statusPollsUntilReady = 2;
    service.setFaults(faults);
    RelayServer server(service);
    std::string error;
    if (!server.start("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "relay: %s\n", error.c_str());
        return 1;
    }
    DeviceLink link(Edition::czech(), benchPortPath);
    RelaySession& net = link.relay();
    net.setPort(server.port());
    net.setAddressee(QStringLiteral("127.0.0.1"), QStringLiteral("ID-uzivatele"));

    DeviceRequest request;
    request.password = {'0', '9', '5', '8'};
    request.kind = RequestKind::firmware;
    request.command = 'r';

    using Clock = std::chrono::steady_clock;
    constexpr int sessions = 5;
    double elapsed = 0, floor = 0;
    int failures = 0;
    const double cpuBefore = cpuSeconds();
    const auto benchStart = Clock::now();
    for (int i = 0; i < sessions; ++i) {
        // Start a tenth of a second into a second, so the floor is about 0.9 s.
        Wait::until([] { return false; },
                    Wait::afterSecondChanges(1) + std::chrono::milliseconds(100));
        const auto start = Clock::now();
        const auto nextSecond = Wait::afterSecondChanges(1);
        const int result = net.remoteTransferBlock(request, 0, std::nullopt);
        const auto end = Clock::now();
        if (result != RelaySession::done || !net.allRepliesArrived()) ++failures;
        elapsed += std::chrono::duration<double>(end - start).count();
        floor += std::chrono::duration<double>(nextSecond - start).count();
    }
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - benchStart).count();
    server.stop();
    std::printf("%d firmware reads, %d failed, %d requests to the relay, reply \"%s\"\n", sessions,
                failures, service.totalRequests(),
                reinterpret_cast<const char*>(link.transferBuffer()));
    printRatio("relay firmware read: elapsed over the poll floor", elapsed, floor, 1.05);
    printRatio("relay firmware read: cpu over wall time", cpu, wall, 0.05);
    return failures == 0 ? 0 : 1;
}
