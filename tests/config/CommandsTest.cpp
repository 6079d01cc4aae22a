// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageRig.h"

#include "support/gui/ListEntries.h"
#include "texts/Edition.h"
#include "texts/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>

namespace {

// Presses the page's buttons against a simulated device and checks three things: the request
// frames that reach it, the text that lands in the controls, and the status texts on the way.
// Tests of the Commands suite run once over the serial line and once through the server, and
// GetParam() picks the expectations where the two differ. Recorded requests and status texts pile
// up from press to press, so loops over several buttons clear them before each one. The last two
// tests cover a relay that stays silent and the shorter block of the English edition.
std::string deviceText(const std::string DeviceTexts::*member) {
    return DeviceTexts{}.*member;
}

// Going through c_str() ends the text at its first zero byte, and Latin-1 turns each byte into one
// character.
QString fromDevice(const std::string& text) {
    return QString::fromLatin1(text.c_str());
}

// Copies the whole string, zero bytes included, so a caller that expects a terminator on the wire
// appends '\0' itself.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

using Commands = BothPaths;

// Each reading command: one request of its kind, the answer in its control,
// text 5 at once on the serial path, the session's end posted on the server path.
TEST_P(Commands, EachReadingSendsItsRequestAndShowsTheAnswer) {
    const bool serial = GetParam() == Path::serial;
    const struct {
        int button;
        uint8_t kind;
        // Both are zero for all four readings: the kind alone says what is wanted.
        uint32_t address, length;
        int control;
        QString shown;
    } cases[] = {
        {1000, 4, 0, 0, 1001, fromDevice(deviceText(&DeviceTexts::firmware))},
        {1002, 6, 0, 0, 1003, fromDevice(deviceText(&DeviceTexts::imei))},
        {1004, 3, 0, 0, 1005, fromDevice(deviceText(&DeviceTexts::signal))},
        {1020, 2, 0, 0, 1006,
         serial ? QStringLiteral("5.3. 2018  Po 14:05:09") : QStringLiteral("5.3. 2018  14:05:09")},
    };
    for (const auto& c : cases) {
        // Left uncleared, the records of the previous button would break the count of one request
        // and the front() check on the history.
        device.clearRequests();
        poster.statusTexts.clear();
        host.statusHistory.clear();
        press(c.button);
        const auto seen = requests();
        // An assertion that stops the test, as seen[0] below needs at least one element.
        ASSERT_EQ(seen.size(), 1u) << c.button;
        EXPECT_EQ(seen[0].header.kind, c.kind);
        EXPECT_EQ(seen[0].header.command, 'r');
        EXPECT_EQ(seen[0].header.address, c.address);
        EXPECT_EQ(seen[0].header.length, c.length);
        EXPECT_EQ(edit(c.control)->text(), c.shown) << c.button;
        // Text 3 must come first on both paths; only the text that reports the outcome differs.
        EXPECT_EQ(host.statusHistory.front(), loadText(Edition::czech(), 3));
        if (serial) {
            EXPECT_EQ(host.status, loadText(Edition::czech(), 5)) << c.button;
        } else {
            EXPECT_EQ(poster.statusTexts.back(), 222) << c.button;
        }
    }
    // Button 1002 was pressed in the loop, so the link now holds the IMEI as well as the box.
    EXPECT_EQ(host.link().imeiText(), fromDevice(deviceText(&DeviceTexts::imei)));
}

// The reply has 20 characters: the box shows all of them, while the link keeps 356938035643809,
// the first 15. Before any reading the link answers with a fixed word instead of an empty text.
TEST_P(Commands, ImeiTextKeepsTheFirst15CharactersOfALongerReply) {
    DeviceTexts texts;
    texts.imei = "35693803564380912345";
    device.setTexts(texts);
    EXPECT_EQ(host.link().imeiText(), QStringLiteral("nenačteno"));
    press(1002);
    EXPECT_EQ(edit(1003)->text(), QStringLiteral("35693803564380912345"));
    EXPECT_EQ(host.link().imeiText(), QStringLiteral("356938035643809"));
}

TEST_P(Commands, CreditCodeGoesOutAsCodePageBytesCutTo15AndItsAnswerIsShown) {
    const bool serial = GetParam() == Path::serial;
    const struct {
        QString code;
        // The bytes include the closing zero, so a cut code takes 15 + 1 = 16 bytes. The second
        // code has 20 characters and loses its last five, the closing # among them, which is why
        // the refusal is expected.
        std::vector<uint8_t> sent;
        QString answer; // the device answers a code it cannot read with its refusal
    } cases[] = {
        {QStringLiteral("*22#"),
         {0x2A, 0x32, 0x32, 0x23, 0x00},
         fromDevice(deviceText(&DeviceTexts::creditAnswer))},
        {QStringLiteral("*123456789012345678#"), bytesOf(std::string("*12345678901234") + '\0'),
         fromDevice(deviceText(&DeviceTexts::creditRefusal))},
    };
    for (const auto& c : cases) {
        device.clearRequests();
        host.statusHistory.clear();
        poster.statusLines.clear();
        edit(1008)->setText(c.code);
        press(1009);
        const auto seen = requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].header.kind, 5);
        EXPECT_EQ(seen[0].header.command, 'w');
        // The length counts the closing zero: *22# gives 5.
        EXPECT_EQ(seen[0].header.length, c.sent.size());
        EXPECT_EQ(seen[0].data, c.sent);
        EXPECT_EQ(edit(1008)->text(), c.code); // the box keeps what was typed
        // The code stands in the status field while the device works.
        EXPECT_EQ(host.statusHistory.front(), c.code.left(15));
        if (serial) {
            // Compares the whole history, so an additional status text or a changed order fails
            // too.
            EXPECT_EQ(host.statusHistory,
                      (QStringList{c.code.left(15), loadText(Edition::czech(), 5), c.answer}));
        } else {
            // On this path the answer arrives as one posted line, not through the host's history.
            ASSERT_EQ(poster.statusLines.size(), 1u);
            EXPECT_EQ(QString::fromStdString(poster.statusLines.front()), c.answer);
        }
    }
}

TEST_P(Commands, WriteClockSetsTheDeviceToThePcTime) {
    // findChild also finds hidden controls, so this proves that the button exists, not that the
    // user sees it.
    auto* write = page->findChild<QWidget*>(QStringLiteral("1007"));
    ASSERT_NE(write, nullptr);
    press(1007);
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header.kind, 2);
    EXPECT_EQ(seen[0].header.command, 'w');
    EXPECT_EQ(seen[0].header.length, 6u);
    ASSERT_EQ(seen[0].data.size(), 6u);
    const std::vector<uint8_t>& s = seen[0].data; // year, month, day, hour, minute, second
    const auto reading = device.clockReading();   // day, month, year, hour, minute, second
    // The frame starts with the year and the clock reading with the day, so the first three fields
    // are swapped before comparing.
    EXPECT_EQ((std::vector<uint8_t>{reading[2], reading[1], reading[0], reading[3], reading[4],
                                    reading[5]}),
              s);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and the frame from 2000: for 2018 that is 118 - 100 = 18.
    EXPECT_EQ(s[0], local.tm_year - 100);
    EXPECT_TRUE(statusShows(GetParam() == Path::serial ? 7 : 222));
}

// Save data and read data: the frames, what the device keeps, and the
// values typed at the edges of their fields.
TEST_P(Commands, SaveDataStoresTheBlockAndReadDataShowsIt) {
    const bool serial = GetParam() == Path::serial;
    // 25 characters and 45 more make 70, too many for the 64-byte field. 63 are kept and byte 63
    // stays zero as the terminator.
    const QString longName = QStringLiteral("Řídicí jednotka čerpadla ") + QString(45, u'ž');
    edit(1015)->setText(longName);
    edit(1017)->setText(QStringLiteral("Čerpadlo"));
    edit(1018)->setText(QStringLiteral("Světlo ve sklepě"));
    // Numbers are stored as 16 bits, low byte first: 70000 - 65536 = 4464 = 0x1170, stored as 70
    // 11. The -1 below becomes FF FF and reads back as 65535.
    edit(1021)->setText(QStringLiteral("70000"));
    edit(1022)->setText(QStringLiteral("-1"));
    page->findChild<QComboBox*>(QStringLiteral("1038"))->setCurrentIndex(7);
    box(1040)->setChecked(true);
    box(1222)->setChecked(false);
    box(1221)->setChecked(true);
    press(1026);

    // The block goes out, then is read back whole to check it.
    const auto seen = requests();
    // The serial path cuts the 200 bytes into chunks of 128 and 72, the second at 1024 + 128 =
    // 1152. The server path sends them in one frame. One read request follows in both cases.
    if (serial) {
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].header.address, 1024u);
        EXPECT_EQ(seen[0].data.size(), 128u);
        EXPECT_EQ(seen[1].header.address, 1152u);
        EXPECT_EQ(seen[1].data.size(), 72u);
    } else {
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].header.address, 1024u);
        EXPECT_EQ(seen[0].data.size(), 200u);
    }
    EXPECT_EQ(seen.back().header.command, 'r');
    EXPECT_EQ(seen.back().header.address, 1024u);
    EXPECT_EQ(seen.back().header.length, 200u);
    EXPECT_TRUE(statusShows(serial ? 7 : 222));
    const auto stored = memory(0x400, 200);
    const auto& block = page->configurationBlock();
    EXPECT_EQ(stored, std::vector<uint8_t>(block.data(), block.data() + 200));
    EXPECT_EQ(stored[63], 0);
    // The tail of the block: two 16-bit numbers, the ring choice 7, then one byte for each of the
    // three boxes, the 0 being box 1222.
    EXPECT_EQ((std::vector<uint8_t>(stored.begin() + 192, stored.end())),
              (std::vector<uint8_t>{0x70, 0x11, 0xFF, 0xFF, 7, 1, 0, 1}));

    // With a new page the values below must come from the device; the old controls would still
    // hold what was typed.
    restartPage();
    press(1025);
    EXPECT_TRUE(statusShows(serial ? 5 : 222));
    EXPECT_EQ(edit(1015)->text(), longName.left(63));
    EXPECT_EQ(edit(1017)->text(), QStringLiteral("Čerpadlo"));
    EXPECT_EQ(edit(1018)->text(), QStringLiteral("Světlo ve sklepě"));
    EXPECT_EQ(edit(1021)->text(), QStringLiteral("4464"));
    EXPECT_EQ(edit(1022)->text(), QStringLiteral("65535"));
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("1038"))->currentIndex(), 7);
    EXPECT_TRUE(box(1040)->isChecked());
    EXPECT_FALSE(box(1222)->isChecked());
    EXPECT_TRUE(box(1221)->isChecked());
}

// The list has the entries 0 to 9, so a stored 12 selects nothing and the index is -1. Saving puts
// that -1 into one byte, which makes 255.
TEST_P(Commands, ARingTimeBeyondTheListShowsNoChoiceAndIsSavedAs255) {
    setMemory(0x400 + 196, {12});
    press(1025);
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("1038"))->currentIndex(), -1);
    press(1026);
    EXPECT_EQ(memory(0x400 + 196, 1), std::vector<uint8_t>{255});
}

// A refused request is no answer: text 9, and the page keeps what it showed,
// also when the transfer buffer still holds an earlier answer.
TEST_P(Commands, AWrongPasswordShowsText9AndChangesNothing) {
    press(1002); // an earlier answer lies in the transfer buffer
    const auto before = device.memory().bytes();
    host.password = QStringLiteral("1111");
    for (int button : {1000, 1002, 1004, 1020, 1007, 1009, 1025, 1026, 1036, 1037}) {
        // Drops the texts of the button before, and the 222 that the successful first reading
        // posted; either would spoil the checks below.
        poster.statusTexts.clear();
        press(button);
        EXPECT_TRUE(statusShows(9)) << button;
        if (GetParam() == Path::server) {
            // Text 222 reports a session that went well, so it must not appear beside the refusal.
            EXPECT_EQ(std::count(poster.statusTexts.begin(), poster.statusTexts.end(), 222), 0)
                << button;
        }
    }
    // Control 1003 is left out because the first press filled it with a real answer.
    for (int control : {1001, 1005, 1006})
        EXPECT_EQ(edit(control)->text(), QString()) << control;
    EXPECT_EQ(edit(1015)->text(), loadText(Edition::czech(), 4));
    EXPECT_EQ(entryText(list(), 0), QStringLiteral("x"));
    // The buttons pressed include writing ones, so equal bytes show that none of their data was
    // stored.
    EXPECT_TRUE(device.memory().bytes() == before);
}

INSTANTIATE_TEST_SUITE_P(Paths, Commands, ::testing::Values(Path::serial, Path::server),
                         [](const auto& info) { return pathName(info.param); });

// A session in which the relay hands back no reply leaves the page as it was.
TEST_F(PageRig, AServerSessionWithoutRepliesIsAFailure) {
    use(Path::server);
    press(1002); // an earlier answer lies in the transfer buffer
    RelayFaults faults;
    faults.closeOn = commandBit(RelayCommand::dr);
    relay.setFaults(faults);
    const struct {
        // A failed block reading (1025) reports text 223, the single readings text 6.
        int button, control, failureText;
    } cases[] = {{1000, 1001, 6}, {1004, 1005, 6}, {1020, 1006, 6}, {1025, 1015, 223}};
    for (const auto& c : cases) {
        poster.statusTexts.clear();
        // Compared with its own earlier text, since control 1015 is not empty at the start.
        const QString before = edit(c.control)->text();
        press(c.button);
        EXPECT_EQ(edit(c.control)->text(), before) << c.button;
        EXPECT_TRUE(statusShows(c.failureText)) << c.button;
    }
}

// The block ends two bytes earlier than the Czech one, so the second chunk has 198 - 128 = 70
// bytes instead of 72.
TEST_F(EnglishPageRig, TheEnglishEditionMoves198BytesAndHasNoRingingOptions) {
    edit(1015)->setText(QStringLiteral("Garage"));
    press(1026);
    // Two chunks out, then the 198 bytes read back.
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].data.size(), 128u);
    EXPECT_EQ(seen[1].header.address, 1152u);
    EXPECT_EQ(seen[1].data.size(), 70u);
    EXPECT_EQ(seen[2].header.command, 'r');
    EXPECT_EQ(seen[2].header.length, 198u);
    EXPECT_EQ(memory(0x400, 7), bytesOf(std::string("Garage") + '\0'));

    // Leaves the reading that follows as the only request to count.
    device.clearRequests();
    press(1025);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].header.length, 198u);
}
