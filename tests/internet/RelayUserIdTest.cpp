// SPDX-License-Identifier: GPL-3.0-or-later
// The user id and the server name reach the relay server in the edition's
// code page, as every 8-bit text does; a control character never.
#include "InternetFixture.h"

#include "pages/InternetPage.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "relay-sim/RelayServer.h"
#include "relay-sim/RelayService.h"
#include "texts/Texts.h"

#include <QLineEdit>
#include <QSettings>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct UserIdCase {
    const char* name;
    const Edition& (*edition)();
    QString userId;
    std::string sent; // the bytes of sid=..., empty: no request at all
};
void PrintTo(const UserIdCase& c, std::ostream* out) {
    *out << c.name;
}

class RelayUserId : public InternetFixture, public ::testing::WithParamInterface<UserIdCase> {
  protected:
    void SetUp() override {
        InternetFixture::SetUp();
        // Every user id is a unit of its own: the first frame of an id shows
        // the bytes it arrived as.
        service.setUnitPerUserId([this](std::string_view id) {
            ids.emplace_back(id);
            return std::make_unique<DeviceModel>();
        });
        ASSERT_TRUE(serveRelayOnLoopback(relay));
    }
    void TearDown() override {
        relay.stop();
        InternetFixture::TearDown();
    }

    DeviceModel device;
    RelayService service{device};
    RelayServer relay{service};
    std::vector<std::string> ids;
};

TEST_P(RelayUserId, GoesOutInTheEditionsCodePage) {
    const UserIdCase& c = GetParam();
    openWindow(c.edition());
    ASSERT_FALSE(window->link().portOpen());
    control<QLineEdit>(&internetPage(), 1022)->setText(c.userId);
    press(configurationPage(), 1000); // firmware, through the server
    const QString firmware = QString::fromStdString(DeviceTexts{}.firmware);
    if (c.sent.empty()) {
        EXPECT_EQ(service.totalRequests(), 0) << "nothing may be sent";
        EXPECT_TRUE(ids.empty());
        return;
    }
    ASSERT_TRUE(Wait::forMs([&] { return !ids.empty(); }, 20000));
    EXPECT_EQ(ids.front(), c.sent);
    EXPECT_TRUE(Wait::forMs(
        [&] { return control<QLineEdit>(configurationPage(), 1001)->text() == firmware; }, 20000))
        << "the session runs to its end";
}

INSTANTIATE_TEST_SUITE_P(
    Ids, RelayUserId,
    ::testing::Values(UserIdCase{"czechLetters", &Edition::czech, QStringLiteral("ID-uživatele"),
                                 "ID-u\x9e"
                                 "ivatele"},
                      UserIdCase{"czechC", &Edition::czech, QStringLiteral("ID-čtvrtek"),
                                 "ID-\xe8"
                                 "tvrtek"},
                      UserIdCase{"englishOE", &Edition::english, QStringLiteral("ID-Œuvre"),
                                 "ID-\x8c"
                                 "uvre"},
                      UserIdCase{"carriageReturn", &Edition::czech, QStringLiteral("ID-\rGET"), ""},
                      UserIdCase{"tab", &Edition::czech, QStringLiteral("ID\t1"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
