// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ServicePage.h"
#include "PageBench.h"
#include "device/DeviceLink.h"
#include "pages/HistoryPage.h"
#include "device/ProductionInfo.h"
#include "texts/Texts.h"

#include <QLineEdit>

namespace {

// Tests the service page against a simulated device: saving and reading the production text,
// clearing the history and what the page shows when a request fails. The serial fixture checks the
// exact requests and status texts right after each click. The relay fixture has to wait for posted
// texts instead, because there the work goes through a server session. Both fixtures build the
// bench before the page, which needs the bench's host.
class ServiceSerial : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(bench.ready()); }
    QLineEdit* box() { return control<QLineEdit>(&page, 1047); }
    std::vector<uint8_t> stored() {
        return bench.device().peek(ProductionInfo::address, ProductionInfo::size);
    }
    SerialBench bench;
    ServicePage page{bench.host};
};

// The text is cut to 127 characters and ended by a zero byte; an empty box
// writes two zero bytes; the rest of the block is sent as the buffer holds it.
TEST_F(ServiceSerial, SaveWritesTheTextCutAndEnded) {
    const QString x127(127, QLatin1Char('x'));
    struct Case {
        QString text;
        std::string bytes; // the first bytes of the block at the device
    };
    // append, not + '\0': GCC 12 at -O2 takes the sum for a copy past the
    // string's end (-Warray-bounds), depending on what it inlines.
    const Case cases[] = {
        {x127, std::string(127, 'x').append(1, '\0')},
        {x127 + QStringLiteral("yz"), std::string(127, 'x').append(1, '\0')},
        {QString(), std::string("\0\0\xEE", 3)},
        {QStringLiteral("ab"), std::string("ab\0\0\xEE", 5)},
        {QStringLiteral("Výr. č. 5"), std::string("V\xFDr. \xE8. 5\0\0", 11)},
    };
    for (const Case& c : cases) {
        // Fills the buffer with a byte no case writes, so the bytes after the text show what the
        // page left alone: "ab" must be followed by two zeros and then EE.
        bench.host.link().buffer().bytes.fill(0xEE);
        bench.device().clearRequests();
        box()->setText(c.text);
        click(&page, 1043);
        const auto seen = bench.device().requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].header.address, ProductionInfo::address);
        EXPECT_EQ(seen[0].header.length, ProductionInfo::size);
        EXPECT_EQ(seen[0].header.command, 'w');
        EXPECT_EQ(seen[0].data, stored());
        const auto bytes = stored();
        // Compares only as many bytes as the case lists. The accented letters take one byte each,
        // so "Výr. č. 5" is 9 bytes and its case 11 with the two zeros.
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + c.bytes.size()), c.bytes)
            << c.text.toStdString();
        EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 7));
    }
}

TEST_F(ServiceSerial, ReadShowsTheTextUpToItsEnd) {
    click(&page, 1042);
    EXPECT_EQ(seenRequests(bench.device()),
              std::vector<std::string>{"kind 1 r address 400 length 128 data "});
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 5));
    EXPECT_EQ(box()->text(),
              QStringLiteral("Dornak GSM relé 2x, výr. č. 21-0457, vyrobeno 03/2021, HW rev. C"));

    // Leaves no zero byte in the whole block, so the reader has to stop by itself: 127 characters
    // are shown and the last byte is not.
    poke(bench.device(), ProductionInfo::address, std::vector<uint8_t>(128, 'q'));
    click(&page, 1042);
    EXPECT_EQ(box()->text(), QString(127, QLatin1Char('q')));
}

TEST_F(ServiceSerial, RefusedReadKeepsTheBox) {
    box()->setText(QStringLiteral("earlier"));
    // With this password the device refuses both the read and the write below, and each ends in
    // text 9.
    bench.host.password = QStringLiteral("1111");
    click(&page, 1042);
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 9));
    EXPECT_EQ(box()->text(), QStringLiteral("earlier"));
    click(&page, 1043);
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 9));
}

TEST_F(ServiceSerial, ClearedHistoryReadsBackEmpty) {
    click(&page, 1041);
    EXPECT_EQ(seenRequests(bench.device()),
              std::vector<std::string>{"kind 1 w address 45054 length 2 data 0000"});
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 7));
    // 0xAFFE is the 45054 of the request above.
    EXPECT_EQ(bench.device().peek(0xAFFE, 2), (std::vector<uint8_t>{0, 0}));

    HistoryPage history(bench.host);
    // On the history page 1041 is the button that reads; control numbers are looked up within one
    // page, so they may repeat between pages.
    click(&history, 1041);
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 5));
    EXPECT_TRUE(history.viewText().isEmpty());
    EXPECT_EQ(control<QLineEdit>(&history, 1204)->text(), QStringLiteral("0"));
}

TEST_F(ServiceSerial, AddingThePageEmptiesTheBox) {
    box()->setText(QStringLiteral("left over"));
    page.pageAdded();
    EXPECT_TRUE(box()->text().isEmpty());
    EXPECT_EQ(bench.host.tabCaptions.value(0), QStringLiteral("servis"));
}

TEST(ServiceEditions, OnlyTheCzechEditionClearsHistory) {
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        TestHost host(*chosen);
        ServicePage page(host);
        // Uses findChild directly, because control() would fail the test in the edition that lacks
        // the button.
        EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("1041")) != nullptr,
                  chosen->hasClearHistory);
        EXPECT_EQ(control<QPushButton>(&page, 1042)->text(), QStringLiteral("načti info"));
    }
}

class ServiceRelay : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(bench.ready()); }
    RelayBench bench;
    ServicePage page{bench.host};
};

TEST_F(ServiceRelay, SavesReadsAndClearsThroughTheServer) {
    control<QLineEdit>(&page, 1047)->setText(QStringLiteral("serie 7"));
    click(&page, 1043);
    // The count is the total since the bench was made, and reads and writes both post 222, so the
    // three steps wait for 1, 2 and 3.
    ASSERT_TRUE(bench.waitPosted(222, 1));
    EXPECT_EQ(bench.device.peek(ProductionInfo::address, 9),
              std::vector<uint8_t>({'s', 'e', 'r', 'i', 'e', ' ', '7', 0, 0}));

    // Emptied first, so the text found afterwards can only have come from the read.
    control<QLineEdit>(&page, 1047)->clear();
    click(&page, 1042);
    ASSERT_TRUE(bench.waitPosted(222, 2));
    EXPECT_EQ(control<QLineEdit>(&page, 1047)->text(), QStringLiteral("serie 7"));

    click(&page, 1041);
    ASSERT_TRUE(bench.waitPosted(222, 3));
    EXPECT_EQ(bench.device.peek(0xAFFE, 2), (std::vector<uint8_t>{0, 0}));
}

// A failed write is reported with text 223, a failed read with text 6.
TEST_F(ServiceRelay, FailedSessionsAreReported) {
    RelayFaults faults;
    faults.closeOn = commandBit(RelayCommand::cl);
    bench.service.setFaults(faults);
    control<QLineEdit>(&page, 1047)->setText(QStringLiteral("kept"));
    click(&page, 1043);
    ASSERT_TRUE(bench.waitPosted(223, 1));
    click(&page, 1042);
    ASSERT_TRUE(bench.waitPosted(6, 1));
    EXPECT_EQ(control<QLineEdit>(&page, 1047)->text(), QStringLiteral("kept"));
    // Both sessions broke off before any request reached the device, so its memory was neither
    // read nor written.
    EXPECT_EQ(bench.device.requestCount(), 0u);
}

} // namespace
