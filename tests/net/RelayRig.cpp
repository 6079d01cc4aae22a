// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayRig.h"

#include "platform/Wait.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <algorithm>

// Starts a simulated relay on loopback, points a session at it and lets tests read back what the
// relay and the poster recorded. The server must start before the session gets its port, because
// port 0 leaves the choice to the system. Tests then call run, which also delivers queued texts,
// and query the counts, log lines and status texts afterwards.
void RelayRig::SetUp() {
    ConfigFolder::SetUp();
    std::string error;
    ASSERT_TRUE(server.start("127.0.0.1", 0, error)) << error;
    net.setPort(server.port());
    net.setAddressee(QStringLiteral("127.0.0.1"), QStringLiteral("ID-uzivatele"));
    net.setPoster(&poster);
    holds.setPoster(&poster);
    // The filler shows later which bytes a session left untouched.
    buffer.bytes.fill(0xEE);
    net.showMessage = [this](const QString& text) { messages.append(text); };
}

void RelayRig::TearDown() {
    server.stop();
    ConfigFolder::TearDown();
}

DeviceRequest RelayRig::request(uint8_t kind, char command, uint32_t address, uint32_t length) {
    DeviceRequest r;
    r.password = {'0', '9', '5', '8'};
    r.kind = kind;
    r.command = static_cast<uint8_t>(command);
    r.address = address;
    r.length = length;
    return r;
}

int RelayRig::run(const DeviceRequest& request, uint32_t sendData,
                  std::optional<std::size_t> dataPosition) {
    const int result = net.remoteTransferBlock(request, sendData, dataPosition);
    // The texts posted last are still queued.
    QCoreApplication::processEvents();
    return result;
}

std::array<int, relayCommandCount> RelayRig::requests() const {
    std::array<int, relayCommandCount> counts{};
    // The index is the command's enum value, so the array follows the order of RelayCommand.
    for (int i = 0; i < relayCommandCount; ++i)
        counts[static_cast<std::size_t>(i)] = service.requests(static_cast<RelayCommand>(i));
    return counts;
}

bool RelayRig::logged(int textNumber) const {
    // The poster keeps log lines with their line feed, so the text needs one to compare equal.
    const std::string line = (loadText(Edition::czech(), textNumber) + u'\n').toStdString();
    return std::find(poster.logLines.begin(), poster.logLines.end(), line) != poster.logLines.end();
}

bool RelayRig::shown(int textNumber) const {
    return std::find(poster.statusTexts.begin(), poster.statusTexts.end(), textNumber) !=
           poster.statusTexts.end();
}

bool RelayRig::relayIdle() {
    return Wait::forMs([this] { return server.openConnections() == 0; }, 10000);
}
