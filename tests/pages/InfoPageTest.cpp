// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/InfoPage.h"
#include "PageBench.h"
#include "device/DeviceLink.h"
#include "texts/Texts.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// The device's outputs set as if switched: state 'w' through the model.
void setOutputs(DeviceModel& device, const std::array<uint8_t, 6>& state) {
    // The request goes straight to the model, past the page and its link, and the reply is
    // dropped. The model logs it like any other, so the log is cleared at the end and later checks
    // see only what the page sent.
    DeviceRequest header;
    header.password = {'0', '9', '5', '8'};
    header.kind = RequestKind::outputs;
    header.length = 6;
    header.command = 'w';
    std::vector<uint8_t> reply(Frame::bufferSize);
    device.answer(header, state.data(), state.size(), reply.data());
    device.clearRequests();
}

struct Shown {
    QString time1, time2;
    bool on1, on2;
};

// Reads the fields that show the device's state. The fields the user fills in are others, set by
// fillControl, so a test can tell an echo from its own input.
Shown shown(InfoPage& page) {
    return {control<QLineEdit>(&page, 1195)->text(), control<QLineEdit>(&page, 1196)->text(),
            control<QCheckBox>(&page, 1191)->isChecked(),
            control<QCheckBox>(&page, 1192)->isChecked()};
}

void expectShown(InfoPage& page, const Shown& expected) {
    const Shown now = shown(page);
    EXPECT_EQ(now.time1, expected.time1);
    EXPECT_EQ(now.time2, expected.time2);
    EXPECT_EQ(now.on1, expected.on1);
    EXPECT_EQ(now.on2, expected.on2);
}

void fillControl(InfoPage& page, const char* time1, const char* time2, bool on1, bool on2) {
    control<QLineEdit>(&page, 1197)->setText(QString::fromLatin1(time1));
    control<QLineEdit>(&page, 1198)->setText(QString::fromLatin1(time2));
    control<QCheckBox>(&page, 1193)->setChecked(on1);
    control<QCheckBox>(&page, 1194)->setChecked(on2);
}

class InfoSerial : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(bench.ready()); }
    SerialBench bench;
    InfoPage page{bench.host};
};

// The device echoes the state it took; the info fields show the echo.
TEST_F(InfoSerial, SwitchSendsTheControlFieldsAndShowsTheEcho) {
    struct Case {
        const char *time1, *time2;
        bool on1, on2;
        const char* data;
        Shown echo;
    };
    // The data are two 16-bit times, low byte first, then the switches as bits 1 and 2, then a
    // zero byte. 40000 is 0x9C40 and goes out as 409c, but the info field shows 0, as it does for
    // -1, sent as ffff. 65536 keeps only its low 16 bits, which are 0, and text that is no number
    // is sent as 0. 32767 is the largest time here that comes back unchanged.
    const Case cases[] = {
        {"10", "0", true, false, "0a0000000100", {"10", "0", true, false}},
        {"40000", "", false, true, "409c00000200", {"0", "0", false, true}},
        {"abc", "-1", true, true, "0000ffff0300", {"0", "0", true, true}},
        {"65536", "32767", false, false, "0000ff7f0000", {"0", "32767", false, false}},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so the comparison also proves that one click sends
        // exactly one request.
        bench.device().clearRequests();
        fillControl(page, c.time1, c.time2, c.on1, c.on2);
        click(&page, 1042);
        EXPECT_EQ(
            seenRequests(bench.device()),
            std::vector<std::string>{std::string("kind 11 w address 0 length 6 data ") + c.data})
            << c.time1;
        EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 5));
        expectShown(page, c.echo);
    }
}

TEST_F(InfoSerial, ReadShowsTheDeviceState) {
    // 0x2C 0x01 is 0x012C, or 300; 0x05 0x00 is 5; and 0x03 has both switch bits set.
    setOutputs(bench.device(), {0x2C, 0x01, 0x05, 0x00, 0x03, 0x00});
    click(&page, 1041);
    EXPECT_EQ(seenRequests(bench.device()),
              std::vector<std::string>{"kind 11 r address 0 length 0 data "});
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 5));
    expectShown(page, {"300", "5", true, true});
    EXPECT_EQ(bench.host.tabCaptions.value(0), QStringLiteral("info - ovládání"));
}

// A refusal brings no state: the fields keep what they showed.
TEST_F(InfoSerial, RefusedReadKeepsTheFields) {
    setOutputs(bench.device(), {0x2C, 0x01, 0x05, 0x00, 0x03, 0x00});
    click(&page, 1041);
    // The device now holds another state and the buffer is zeroed below, so 300 and 5 can still be
    // shown only if the refused read left the fields alone.
    setOutputs(bench.device(), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    bench.host.password = QStringLiteral("1111");
    bench.host.link().buffer().bytes.fill(0);
    click(&page, 1041);
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 9));
    expectShown(page, {"300", "5", true, true});
}

class InfoRelay : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(bench.ready()); }
    RelayBench bench;
    InfoPage page{bench.host};
};

TEST_F(InfoRelay, SwitchesAndReadsThroughTheServer) {
    fillControl(page, "10", "0", true, false);
    click(&page, 1042);
    // The exchange ends with a posted message, so the test waits for it before looking at the
    // fields. The count runs on through the test, which is why the second wait asks for 2.
    ASSERT_TRUE(bench.waitPosted(222, 1));
    EXPECT_EQ(seenRequests(bench.device),
              std::vector<std::string>{"kind 11 w address 0 length 6 data 0a0000000100"});
    expectShown(page, {"10", "0", true, false});

    // This also clears the log of the switch request, so the next comparison finds the read alone.
    setOutputs(bench.device, {0x2C, 0x01, 0x05, 0x00, 0x03, 0x00});
    click(&page, 1041);
    ASSERT_TRUE(bench.waitPosted(222, 2));
    EXPECT_EQ(seenRequests(bench.device),
              std::vector<std::string>{"kind 11 r address 0 length 0 data "});
    expectShown(page, {"300", "5", true, true});
}

} // namespace
