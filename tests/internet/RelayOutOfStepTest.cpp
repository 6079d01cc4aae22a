// SPDX-License-Identifier: GPL-3.0-or-later
// A relay server whose answers run past the frames a session posted: the
// page's read fails with its failure text, and the page keeps what it showed.
#include "InternetFixture.h"

#include "platform/Wait.h"
#include "relay-sim/RelayServer.h"
#include "relay-sim/RelayService.h"
#include "texts/Texts.h"

#include <QLineEdit>
#include <string>

namespace {

constexpr int readFirmware = 1000, firmware = 1001, readImei = 1002, imei = 1003;
constexpr int readNumbers = 1036;

class RelayOutOfStep : public InternetFixture {
  protected:
    void SetUp() override {
        InternetFixture::SetUp();
        ASSERT_TRUE(serveRelayOnLoopback(relay));
    }
    void TearDown() override {
        relay.stop();
        InternetFixture::TearDown();
    }
    QString text(int number) const { return loadText(Edition::czech(), number); }
    QString shown(int number) const {
        return control<QLineEdit>(configurationPage(), number)->text();
    }
    DeviceModel device;
    RelayService service{device};
    RelayServer relay{service};
};

struct FaultCase {
    const char* name;
    int answerUnsent;
    int announceExtra;
};

TEST_F(RelayOutOfStep, AReadWithAnswersPastItsFramesFailsAndThePageKeepsWhatItShowed) {
    openWindow();
    // "not open": the port search ends, so its port numbers never stand in
    // the status field, however slowly it would go through the ports.
    choosePort(256);
    ASSERT_FALSE(window->link().portOpen());
    press(configurationPage(), readFirmware);
    press(configurationPage(), readImei);
    const DeviceTexts before;
    ASSERT_EQ(shown(firmware).toStdString(), before.firmware);
    ASSERT_EQ(shown(imei).toStdString(), before.imei);
    ASSERT_EQ(window->link().imeiText().toStdString(), before.imei);

    // The unit now says something else: a read taken would show it.
    DeviceTexts after;
    after.firmware = "DGR-2 v9.99 (01.01.2030)";
    after.imei = "490154203237518";
    device.setTexts(after);

    const FaultCase cases[] = {{"answer to a frame never sent", 1, 0},
                               {"answers only announced", 0, 2}};
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        RelayFaults faults;
        faults.answerUnsent = c.answerUnsent;
        faults.announceExtra = c.announceExtra;
        service.setFaults(faults);
        for (int button : {readFirmware, readImei}) {
            const int fetched = service.requests(RelayCommand::dr);
            press(configurationPage(), button);
            EXPECT_EQ(service.requests(RelayCommand::dr) - fetched,
                      1 + c.answerUnsent + c.announceExtra)
                << button;
            EXPECT_EQ(settledStatus(text(6)), text(6)) << button;
            // The next read's failure must be its own.
            window->showStatusText(5);
        }
        EXPECT_EQ(shown(firmware).toStdString(), before.firmware);
        EXPECT_EQ(shown(imei).toStdString(), before.imei);
        // The IMEI that names backups is still the one read in step.
        EXPECT_EQ(window->link().imeiText().toStdString(), before.imei);

        const QStringList pages = pagesState();
        press(configurationPage(), readNumbers);
        EXPECT_EQ(settledStatus(text(6)), text(6));
        window->showStatusText(5);
        EXPECT_EQ(changedLines(pages, pagesState()), "");
    }

    // In step again, the same reads are taken: what the faults kept out was there.
    service.setFaults({});
    const QStringList pages = pagesState();
    press(configurationPage(), readNumbers);
    EXPECT_NE(changedLines(pages, pagesState()), "");
    press(configurationPage(), readImei);
    EXPECT_EQ(shown(imei).toStdString(), after.imei);
    EXPECT_EQ(window->link().imeiText().toStdString(), after.imei);
}

} // namespace
