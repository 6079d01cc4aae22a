// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/WeekProgramPage.h"
#include "PageBench.h"
#include "device/DeviceLink.h"
#include "device/WeekProgramBlock.h"
#include "texts/Texts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <array>

namespace {

using Block = std::array<uint8_t, WeekProgramBlock::size>;

// Control numbers of the time fields, looked up as [column][day]. Numbers within a column are
// consecutive, but the gaps between columns differ, so no single formula covers them.
constexpr int timeFieldNumbers[4][7] = {
    {1058, 1059, 1060, 1061, 1062, 1063, 1064},
    {1072, 1073, 1074, 1075, 1076, 1077, 1078},
    {1089, 1090, 1091, 1092, 1093, 1094, 1095},
    {1103, 1104, 1105, 1106, 1107, 1108, 1109},
};
// Laid out like the time fields. Day 3 of columns 0 and 2 breaks the run (1020 and 1021), so
// "first + day" would click the wrong button there.
constexpr int slotButtonNumbers[4][7] = {
    {1041, 1042, 1043, 1020, 1048, 1049, 1050},
    {1065, 1066, 1067, 1068, 1069, 1070, 1071},
    {1044, 1045, 1046, 1021, 1080, 1081, 1082},
    {1096, 1097, 1098, 1099, 1100, 1101, 1102},
};
// Each row of day boxes is consecutive, so the first number is enough: row 0 runs from 1127 to
// 1133, and row 1 starts at 1134.
constexpr int dayBoxFirst[4] = {1127, 1134, 1155, 1162};

// Two lower-case digits per byte, high half first and without separators, to match the data part
// of a logged request. The byte 0x81 becomes "81", so a whole block gives 120 characters.
std::string hex(const uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// A program unlike the simulator's own, with bit 7 set in the first mask.
Block deviceProgram() {
    Block block{};
    // Every time byte gets a different value, so a mix-up of columns, days, or hours and minutes
    // shows. Column 1, day 2 has its hour in byte 9 (10) and its minute in byte 37 (38), shown as
    // "10:38".
    for (int i = 0; i < 56; ++i)
        block[i] = static_cast<uint8_t>(i + 1);
    block[56] = 0x81; // Monday, and bit 7
    block[57] = 0x40; // Sunday
    // All seven days in one row and none in the next. The tests tick boxes in the empty row, where
    // a kept or lost tick is sure to show.
    block[58] = 0x7F;
    block[59] = 0x00;
    return block;
}

// Reads the page's controls afresh on each call and keeps no copy, so one view serves before and
// after a click. It holds only a reference, so the page must outlive it.
class WeekProgramView {
  public:
    explicit WeekProgramView(WeekProgramPage& page) : page_(page) {}
    QString time(int column, int day) const {
        return control<QLineEdit>(&page_, timeFieldNumbers[column][day])->text();
    }
    QCheckBox* box(int mask, int day) const {
        return control<QCheckBox>(&page_, dayBoxFirst[mask] + day);
    }
    std::vector<QString> times() const {
        std::vector<QString> all;
        for (int c = 0; c < 4; ++c)
            for (int d = 0; d < 7; ++d)
                all.push_back(time(c, d));
        return all;
    }
    // Each row of check boxes read back as a day mask.
    std::array<uint8_t, 4> masks() const {
        std::array<uint8_t, 4> all{};
        for (int m = 0; m < 4; ++m)
            for (int d = 0; d < 7; ++d)
                if (box(m, d)->isChecked()) all[m] |= static_cast<uint8_t>(1 << d);
        return all;
    }
    // Fills the two entry fields only; no slot changes until one of the slot buttons is clicked.
    void enter(const QString& hours, const QString& minutes) {
        control<QLineEdit>(&page_, 1113)->setText(hours);
        control<QLineEdit>(&page_, 1114)->setText(minutes);
    }

  private:
    WeekProgramPage& page_;
};

// Compares the controls with a block laid out as 28 hours, 28 minutes and 4 day masks, the times
// going column by column. It checks what is displayed; the page's own copy has to be compared
// separately.
void expectShows(const WeekProgramView& view, const Block& block) {
    for (int c = 0; c < 4; ++c)
        for (int d = 0; d < 7; ++d)
            EXPECT_EQ(view.time(c, d),
                      QString::asprintf("%02d:%02d", block[7 * c + d], block[28 + 7 * c + d]))
                << c << "," << d;
    const std::array<uint8_t, 4> masks = view.masks();
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(masks[m], block[56 + m] & 0x7F) << "mask " << m;
}

// The member order matters: the page is built on bench.host and the view on the page, so bench
// comes first and view last. SetUp runs after all three exist, so the device holds its program
// while the page is still empty.
class WeekProgramSerial : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.ready());
        const Block program = deviceProgram();
        poke(bench.device(), WeekProgramBlock::address, {program.begin(), program.end()});
    }
    SerialBench bench;
    WeekProgramPage page{bench.host};
    WeekProgramView view{page};
};

TEST_F(WeekProgramSerial, StartsEmptyWithItsCaptions) {
    // The device already holds a non-zero program here, so zeros prove that building the page does
    // not load it.
    expectShows(view, Block{});
    EXPECT_EQ(bench.host.tabCaptions.value(0), QStringLiteral("týdenní program"));
    EXPECT_EQ(control<QPushButton>(&page, 1125)->text(), QStringLiteral("načti program"));
    EXPECT_EQ(control<QPushButton>(&page, 1115)->text(), QStringLiteral("0"));
}

TEST_F(WeekProgramSerial, ReadTakesTheDeviceProgramAndDiscardsTicks) {
    // This box belongs to the row whose mask is 0x00 on the device, so the tick can vanish only if
    // the read overwrites the boxes.
    view.box(3, 2)->setChecked(true);
    click(&page, 1125);
    EXPECT_EQ(seenRequests(bench.device()),
              std::vector<std::string>{"kind 1 r address 57600 length 60 data "});
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 5));
    expectShows(view, deviceProgram());
    EXPECT_FALSE(view.box(3, 2)->isChecked());
    // The page's copy keeps bit 7 of the first mask (0x81), although the boxes show only Monday.
    // Only a later save clears it.
    EXPECT_EQ(page.weekProgramBlock(), deviceProgram());
}

// Ticks enter the copy on save; bit 7 of a mask read with it set goes back cleared.
TEST_F(WeekProgramSerial, SaveWritesTheTicksWithBit7Cleared) {
    // The read brings 0x81 into the page's copy. Its request is then dropped from the log, so that
    // the list checked below holds the save's traffic alone.
    click(&page, 1125);
    bench.device().clearRequests();
    view.box(3, 6)->setChecked(true);
    click(&page, 1126);

    Block expected = deviceProgram();
    // The first mask is rebuilt from the boxes, 0x81 becoming 0x01. The last one gains Sunday, bit
    // 6, from the tick above.
    expected[56] = 0x01;
    expected[59] = 0x40;
    // The block goes out, and is read back.
    EXPECT_EQ(seenRequests(bench.device()),
              (std::vector<std::string>{"kind 1 w address 57600 length 60 data " +
                                            hex(expected.data(), expected.size()),
                                        "kind 1 r address 57600 length 60 data "}));
    EXPECT_EQ(bench.device().peek(WeekProgramBlock::address, 60),
              std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 7));
}

// Each ">>" stores the low 8 bits of both entries in its own slot only; the
// bytes reach the device as stored.
TEST_F(WeekProgramSerial, SlotButtonsStoreTheEntriesLowBytes) {
    struct Case {
        int column, day;
        const char *hours, *minutes, *shown;
        uint8_t hour, minute;
    };
    // Nothing is limited to clock ranges: 24:60 is stored as typed, and -1 becomes 255. 300 is
    // 0x12C, whose low byte 0x2C is 44. An empty entry or one that is no number counts as 0, and
    // blanks around a number are ignored.
    const Case cases[] = {
        {0, 0, "24", "60", "24:60", 24, 60}, {1, 3, "-1", "-1", "255:255", 255, 255},
        {2, 6, "", "", "00:00", 0, 0},       {3, 4, "300", "5", "44:05", 44, 5},
        {2, 3, "x7", " 7 ", "00:07", 0, 7},  {0, 3, "7", "5", "07:05", 7, 5},
    };
    click(&page, 1125); // every slot holds a value of its own first
    // The page is not reset between cases. Each one compares with a snapshot taken just before its
    // click, so a write to any slot but its own fails the case that caused it.
    for (const Case& c : cases) {
        const Block before = page.weekProgramBlock();
        const std::vector<QString> timesBefore = view.times();
        view.enter(QString::fromLatin1(c.hours), QString::fromLatin1(c.minutes));
        click(&page, slotButtonNumbers[c.column][c.day]);

        Block expected = before;
        // Hour and minute of a slot lie 28 bytes apart: column 3, day 4 uses bytes 25 and 53.
        expected[7 * c.column + c.day] = c.hour;
        expected[28 + 7 * c.column + c.day] = c.minute;
        EXPECT_EQ(page.weekProgramBlock(), expected) << c.hours << " " << c.minutes;
        std::vector<QString> timesExpected = timesBefore;
        timesExpected[7 * c.column + c.day] = QString::fromLatin1(c.shown);
        EXPECT_EQ(view.times(), timesExpected) << c.hours << " " << c.minutes;
    }
    click(&page, 1126);
    const Block stored = page.weekProgramBlock();
    // Only the 56 time bytes are compared, to show that values such as 255:255 reach the device
    // unaltered. The masks are covered by the save test above.
    EXPECT_EQ(bench.device().peek(WeekProgramBlock::address, 56),
              std::vector<uint8_t>(stored.begin(), stored.begin() + 56));
}

TEST_F(WeekProgramSerial, ClearButtonsTouchOnlyThePage) {
    // Loads a non-zero program first, so that clearing has something to remove, and empties the
    // log so that any request counted at the end comes from the two clear buttons.
    click(&page, 1125);
    bench.device().clearRequests();
    view.enter("12", "34");
    click(&page, 1115);
    EXPECT_EQ(control<QLineEdit>(&page, 1113)->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>(&page, 1114)->text(), QStringLiteral("0"));
    // The first button reset just the two entries; this one empties the times, the ticks and the
    // page's copy. The device keeps its program, since nothing is sent.
    click(&page, 1112);
    expectShows(view, Block{});
    EXPECT_EQ(page.weekProgramBlock(), Block{});
    EXPECT_EQ(bench.device().requestCount(), 0u);
}

TEST_F(WeekProgramSerial, RefusedReadLeavesThePage) {
    bench.host.password = QStringLiteral("1111");
    // Leaves a recognisable pattern in the transfer buffer. A page that took the buffer despite
    // the refusal would show 17:17 (0x11 is 17) instead of 00:00.
    bench.host.link().buffer().bytes.fill(0x11);
    // A successful read discards ticks, so this one surviving shows that the refused read did not
    // touch the boxes either.
    view.box(0, 1)->setChecked(true);
    click(&page, 1125);
    EXPECT_EQ(bench.host.status, loadText(Edition::czech(), 9));
    EXPECT_EQ(page.weekProgramBlock(), Block{});
    EXPECT_TRUE(view.box(0, 1)->isChecked());
    EXPECT_EQ(view.time(0, 0), QStringLiteral("00:00"));
}

// The settings files exchange the block through the transfer buffer.
TEST_F(WeekProgramSerial, SettingsFilesExchangeTheBlockThroughTheTransferBuffer) {
    auto& buffer = bench.host.link().buffer().bytes;
    const Block program = deviceProgram();
    std::copy(program.begin(), program.end(), buffer.begin());
    page.takeProgram();
    expectShows(view, program);
    view.box(1, 0)->setChecked(true);
    // Overwrites the program just taken, so whatever is found in the buffer afterwards must have
    // been put there by collectOutputDays().
    buffer.fill(0xEE);
    page.collectOutputDays();
    Block expected = program;
    expected[56] = 0x01;
    // The tick adds Monday to Sunday: 0x40 | 0x01 is 0x41. The mask before it loses bit 7, just as
    // it does on a save.
    expected[57] = 0x41;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    // Byte 60 is the first one past the block and must keep the filler, which proves that no more
    // than the block is written.
    EXPECT_EQ(buffer[60], 0xEE);
    EXPECT_EQ(page.weekProgramBlock(), expected);
}

// The same setup as the serial fixture, with the same dependence on member order, but the page
// reaches the device through the relay. The tests therefore wait for a posted result after a click
// before they look at the page.
class WeekProgramRelay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.ready());
        const Block program = deviceProgram();
        poke(bench.device, WeekProgramBlock::address, {program.begin(), program.end()});
    }
    RelayBench bench;
    WeekProgramPage page{bench.host};
    WeekProgramView view{page};
};

TEST_F(WeekProgramRelay, ReadsAndSavesThroughTheServer) {
    click(&page, 1125);
    ASSERT_TRUE(bench.waitPosted(222, 1));
    expectShows(view, deviceProgram());
    const auto read = bench.device.requests();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].header.address, WeekProgramBlock::address);
    EXPECT_EQ(read[0].header.length, WeekProgramBlock::size);
    EXPECT_EQ(read[0].header.command, 'r');

    bench.device.clearRequests();
    view.enter("23", "59");
    click(&page, 1041);
    click(&page, 1126);
    // Waits with a count of 2 because the read above has already posted 222 once.
    ASSERT_TRUE(bench.waitPosted(222, 2));
    // Button 1041 belongs to column 0, day 0, so the entries land in bytes 0 and 28. The mask
    // changes without any tick, because saving clears bit 7.
    Block expected = deviceProgram();
    expected[0] = 23;
    expected[28] = 59;
    expected[56] = 0x01;
    // The page read the block through this route: the unit is checked to
    // hold it still, then it goes out and is read back.
    const std::string readBack = "kind 1 r address 57600 length 60 data ";
    const auto seen = seenRequests(bench.device);
    ASSERT_EQ(seen.size(), 3u);
    // Only the start of each read request is compared, so whatever may follow "data " does not
    // matter. The write is compared in full.
    EXPECT_EQ(seen[0].substr(0, readBack.size()), readBack);
    EXPECT_EQ(seen[1],
              "kind 1 w address 57600 length 60 data " + hex(expected.data(), expected.size()));
    EXPECT_EQ(seen[2].substr(0, readBack.size()), readBack);
    EXPECT_EQ(bench.device.peek(WeekProgramBlock::address, 60),
              std::vector<uint8_t>(expected.begin(), expected.end()));
}

// A refused read and a session in which no reply arrived leave the page as it was.
TEST_F(WeekProgramRelay, ReadsWithoutAnAcceptedAnswerLeaveThePage) {
    bench.device.setRefusing(true);
    click(&page, 1125);
    ASSERT_TRUE(bench.waitPosted(9, 1));
    expectShows(view, Block{});

    bench.device.setRefusing(false);
    RelayFaults faults;
    faults.unregistered = true;
    bench.service.setFaults(faults);
    // As in the serial test, the filler would show as 17:17 if the page took the buffer without an
    // accepted answer.
    bench.host.link().buffer().bytes.fill(0x11);
    click(&page, 1125);
    ASSERT_TRUE(bench.waitPosted(6, 1));
    expectShows(view, Block{});
    EXPECT_EQ(page.weekProgramBlock(), Block{});
}

} // namespace
