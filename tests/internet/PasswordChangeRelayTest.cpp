// SPDX-License-Identifier: GPL-3.0-or-later
// The window's password change with no port open: through the relay server,
// as the command-line tool sends it, one request of kind 7.
#include "InternetFixture.h"

#include "relay-sim/RelayServer.h"
#include "relay-sim/RelayService.h"
#include "shell/PortSearch.h"
#include "texts/Texts.h"

#include <QLineEdit>
#include <QPushButton>
#include <vector>

namespace {

class PasswordChangeRelay : public InternetFixture {
  protected:
    void SetUp() override {
        InternetFixture::SetUp();
        ASSERT_TRUE(serveRelayOnLoopback(relay));
    }
    void TearDown() override {
        relay.stop();
        InternetFixture::TearDown();
    }
    std::vector<SeenRequest> passwordRequests() const {
        std::vector<SeenRequest> seen;
        for (const SeenRequest& request : device.requests())
            if (request.header.kind == RequestKind::newPassword) seen.push_back(request);
        return seen;
    }

    DeviceModel device;
    RelayService service{device};
    RelayServer relay{service};
};

TEST_F(PasswordChangeRelay, TheUnitTakesTheNewPasswordOrRefusesTheWrongOne) {
    const struct {
        const char* name;
        const char* current; // field 1007
        int text;            // what the status field shows afterwards
        const char* held;    // the unit's password afterwards
    } cases[] = {
        {"refused", "1111", 9, "0958"},
        {"accepted", "0958", 222, "wxyz"},
    };
    openWindow();
    // "Not open" ends the port search: on a busy machine a search still
    // running would give up later and write over the status under test.
    choosePort(notOpenEntry);
    ASSERT_FALSE(window->link().portOpen());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.clearRequests();
        field(1007)->setText(QString::fromLatin1(c.current));
        field(1008)->setText(QStringLiteral("wxyz"));
        field(1009)->setText(QStringLiteral("wxyz"));
        button(1013)->click();
        const QString expected = loadText(Edition::czech(), c.text);
        EXPECT_EQ(settledStatus(expected), expected);
        const std::vector<SeenRequest> seen = passwordRequests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].header.command, 'w');
        EXPECT_EQ(seen[0].header.address, 0x80u);
        EXPECT_EQ(seen[0].data, (std::vector<uint8_t>{'w', 'x', 'y', 'z', 0}));
        const QByteArray current(c.current);
        EXPECT_EQ(seen[0].header.password,
                  (std::array<uint8_t, 4>{uint8_t(current[0]), uint8_t(current[1]),
                                          uint8_t(current[2]), uint8_t(current[3])}));
        const std::vector<uint8_t> held = device.peek(0x80, 4);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(held.data()), 4), c.held);
    }
}

} // namespace
