// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageBench.h"

#include "device/DeviceLink.h"
#include "platform/Settings.h"
#include "platform/Wait.h"

#include <QSettings>
#include <algorithm>

// Gives page tests a simulated device to talk to, over a serial port or through a relay server on
// loopback, and lets them plant bytes in its memory and list its requests. Each bench connects in
// its constructor and keeps the outcome for ready(), which a fixture checks before its tests run.
void poke(DeviceModel& device, uint32_t address, const std::vector<uint8_t>& bytes) {
    DeviceMemory memory = device.memory();
    memory.write(address, bytes.data(), bytes.size());
    device.setMemory(memory);
}

std::vector<std::string> seenRequests(const DeviceModel& device) {
    std::vector<std::string> lines;
    for (const SeenRequest& request : device.requests())
        lines.push_back(request.describe());
    return lines;
}

SerialBench::SerialBench(const Timing& timing) : host(Edition::czech(), timing) {
    opened = port.started() && port.open(host.link()) == 0;
    // Drops whatever opening the port sent, so a test counts only its own requests.
    device().clearRequests();
}

RelayBench::RelayBench() {
    std::string error;
    // Port 0 lets the system pick a free port, so server.port() is read only after the start.
    started = server.start("127.0.0.1", 0, error);
    EXPECT_TRUE(started) << error;
    host.link().relay().setPort(server.port());
    host.link().relay().setAddressee(QStringLiteral("127.0.0.1"), QStringLiteral("ID-uzivatele"));
}

RelayBench::~RelayBench() {
    server.stop();
}

int RelayBench::posted(int textNumber) const {
    return static_cast<int>(
        std::count(poster.statusTexts.begin(), poster.statusTexts.end(), textNumber));
}

bool RelayBench::waitPosted(int textNumber, int count) {
    return Wait::forMs([&] { return posted(textNumber) >= count; }, 30000);
}
