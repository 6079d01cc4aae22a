// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/WeekChart.h"
#include "PageBench.h"
#include "device/WeekProgramBlock.h"
#include "pages/WeekProgramPage.h"
#include "texts/Texts.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <array>

namespace {

using Block = std::array<uint8_t, WeekProgramBlock::size>;

// Offsets of the block, written out as the unit lays them down.
constexpr int hourAt(int column, int day) {
    return 7 * column + day;
}
constexpr int minuteAt(int column, int day) {
    return 28 + 7 * column + day;
}
constexpr int aStart = 0, aEnd = 1, bStart = 2, bEnd = 3;
constexpr int maskAt(int mask) {
    return 56 + mask;
}

void setTime(Block& block, int column, int day, uint8_t hour, uint8_t minute) {
    block[hourAt(column, day)] = hour;
    block[minuteAt(column, day)] = minute;
}

std::string hex(const Block& bytes) {
    std::string text;
    for (uint8_t byte : bytes)
        text += QString::asprintf("%02x", byte).toStdString();
    return text;
}

QStringList describedDays(QWidget* chart) {
    QAccessibleInterface* about = QAccessible::queryAccessibleInterface(chart);
    if (about == nullptr) return {};
    return about->text(QAccessible::Description).split(QLatin1Char('\n'));
}

// A week of everything a technician may meet: overlap, a span past midnight
// into the next day, bytes that make no time, a span ending at midnight.
Block variedWeek() {
    Block week{};
    setTime(week, aStart, 1, 6, 30); // Tuesday A 06:30–07:15, output 1
    setTime(week, aEnd, 1, 7, 15);
    setTime(week, aStart, 2, 6, 30); // Wednesday A 06:30–08:00 and B 07:45–09:00
    setTime(week, aEnd, 2, 8, 0);
    setTime(week, bStart, 2, 7, 45);
    setTime(week, bEnd, 2, 9, 0);
    setTime(week, bStart, 3, 22, 0); // Thursday B through the night into Friday
    setTime(week, bEnd, 3, 2, 0);
    setTime(week, aStart, 4, 1, 0); // Friday A inside what Thursday's B carried over
    setTime(week, aEnd, 4, 3, 0);
    setTime(week, aStart, 5, 24, 60); // Saturday A: no such time
    setTime(week, aEnd, 5, 7, 0);
    setTime(week, aStart, 6, 22, 0); // Sunday A until midnight, B with an hour of 255
    setTime(week, aEnd, 6, 0, 0);
    setTime(week, bStart, 6, 255, 5);
    setTime(week, bEnd, 6, 6, 0);
    week[maskAt(0)] = 0x96; // A output 1: Tuesday, Wednesday, Friday, and bit 7
    week[maskAt(1)] = 0x44; // A output 2: Wednesday, Sunday
    week[maskAt(3)] = 0x04; // B output 2: Wednesday
    return week;
}

// Sunday's night span runs on into Monday: the week wraps.
Block sundayNight() {
    Block week{};
    setTime(week, bStart, 6, 23, 0);
    setTime(week, bEnd, 6, 5, 30);
    setTime(week, aStart, 0, 5, 0);
    setTime(week, aEnd, 0, 6, 0);
    week[maskAt(2)] = 0x40;
    week[maskAt(0)] = 0x01;
    return week;
}

class WeekChartSerial : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.ready());
        page.resize(1100, 700);
        page.show();
        chart = page.chart();
        ASSERT_NE(chart, nullptr);
    }
    void load(const Block& program) {
        poke(bench.device(), WeekProgramBlock::address, {program.begin(), program.end()});
        click(&page, 1125);
        bench.device().clearRequests();
    }
    // The block the unit got from "ulož program".
    std::string saved() {
        bench.device().clearRequests();
        click(&page, 1126);
        for (const std::string& line : seenRequests(bench.device()))
            if (line.rfind("kind 1 w address 57600 length 60 data ", 0) == 0)
                return line.substr(line.size() - 120);
        return {};
    }
    QString field(int number) { return control<QLineEdit>(&page, number)->text(); }

    SerialBench bench;
    WeekProgramPage page{bench.host};
    WeekChart* chart = nullptr;
};

TEST_F(WeekChartSerial, IsAChartWithANameAndADayByDayDescription) {
    QAccessibleInterface* about = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->role(), QAccessible::Chart);
    EXPECT_FALSE(about->text(QAccessible::Name).isEmpty());

    struct Case {
        const char* name;
        Block program;
        std::array<const char*, 7> days;
    };
    const Case cases[] = {
        {"empty",
         Block{},
         {"pondělí: A nic; B nic", "úterý: A nic; B nic", "středa: A nic; B nic",
          "čtvrtek: A nic; B nic", "pátek: A nic; B nic", "sobota: A nic; B nic",
          "neděle: A nic; B nic"}},
        {"varied",
         variedWeek(),
         {"pondělí: A nic; B nic", "úterý: A 06:30–07:15 výstup 1; B nic",
          "středa: A 06:30–08:00 výstupy 1 a 2; B 07:45–09:00 výstup 2; A a B současně "
          "07:45–08:00",
          "čtvrtek: A nic; B 22:00–02:00 přes půlnoc bez výstupu",
          "pátek: A 01:00–03:00 výstup 1; B nic; A a B současně 01:00–02:00",
          "sobota: A neplatný čas 24:60–07:00; B nic",
          "neděle: A 22:00–00:00 výstup 2; B neplatný čas 255:05–06:00"}},
        {"Sunday night into Monday",
         sundayNight(),
         {"pondělí: A 05:00–06:00 výstup 1; B nic; A a B současně 05:00–05:30",
          "úterý: A nic; B nic", "středa: A nic; B nic", "čtvrtek: A nic; B nic",
          "pátek: A nic; B nic", "sobota: A nic; B nic",
          "neděle: A nic; B 23:00–05:30 přes půlnoc výstup 1"}},
    };
    for (const Case& c : cases) {
        load(c.program);
        QStringList expected;
        for (const char* day : c.days)
            expected << QString::fromUtf8(day);
        EXPECT_EQ(describedDays(chart), expected) << c.name;
    }
}

// The chart follows the fields and the check boxes, whoever changes them.
TEST_F(WeekChartSerial, FollowsTheSlotButtonsAndCheckBoxes) {
    load(variedWeek());
    control<QLineEdit>(&page, 1113)->setText(QStringLiteral("5"));
    control<QLineEdit>(&page, 1114)->setText(QStringLiteral("45"));
    click(&page, 1042); // A start, Tuesday
    EXPECT_EQ(describedDays(chart).value(1),
              QStringLiteral("úterý: A 05:45–07:15 výstup 1; B nic"));
    control<QCheckBox>(&page, 1156)->click(); // B output 1, Tuesday: no span, no change
    control<QCheckBox>(&page, 1135)->click(); // A output 2, Tuesday
    EXPECT_EQ(describedDays(chart).value(1),
              QStringLiteral("úterý: A 05:45–07:15 výstupy 1 a 2; B nic"));
    control<QLineEdit>(&page, 1113)->setText(QStringLiteral("99"));
    click(&page, 1068); // A end, Thursday (A start stays 00:00)
    EXPECT_EQ(describedDays(chart).value(3),
              QStringLiteral("čtvrtek: A neplatný čas 00:00–99:45; B 22:00–02:00 přes půlnoc "
                             "bez výstupu"));
    click(&page, 1112); // clear all
    EXPECT_EQ(describedDays(chart).value(2), QStringLiteral("středa: A nic; B nic"));
}

// Mouse edits land in the copy and the fields, and the unit gets exactly
// them on save; the unsaved-edit guard sees them.
TEST_F(WeekChartSerial, MouseEditsAreWhatTheUnitGets) {
    load(variedWeek());
    ASSERT_FALSE(page.isModified());
    Block expected = variedWeek();
    expected[maskAt(0)] &= 0x7F;

    // Tuesday A's end from 07:15 to 08:00.
    QTest::mousePress(chart, Qt::LeftButton, {}, chart->pointAt(1, 0, 7 * 60 + 15).toPoint());
    QTest::mouseMove(chart, chart->pointAt(1, 0, 7 * 60 + 40).toPoint());
    QTest::mouseMove(chart, chart->pointAt(1, 0, 8 * 60).toPoint());
    QTest::mouseRelease(chart, Qt::LeftButton, {}, chart->pointAt(1, 0, 8 * 60).toPoint());
    setTime(expected, aEnd, 1, 8, 0);
    EXPECT_EQ(field(1073), QStringLiteral("08:00"));
    EXPECT_TRUE(page.isModified());

    // Wednesday B's start from 07:45: a drag snaps to five minutes, with
    // Shift held to the minute.
    QTest::mousePress(chart, Qt::LeftButton, {}, chart->pointAt(2, 1, 7 * 60 + 45).toPoint());
    QTest::mouseMove(chart, chart->pointAt(2, 1, 7 * 60 + 52).toPoint());
    QTest::mouseRelease(chart, Qt::LeftButton, {}, chart->pointAt(2, 1, 7 * 60 + 52).toPoint());
    EXPECT_EQ(field(1091), QStringLiteral("07:50"));
    QTest::mousePress(chart, Qt::LeftButton, {}, chart->pointAt(2, 1, 7 * 60 + 50).toPoint());
    QMouseEvent fine(QEvent::MouseMove, chart->pointAt(2, 1, 7 * 60 + 52),
                     chart->mapToGlobal(chart->pointAt(2, 1, 7 * 60 + 52)), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(chart, &fine);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, chart->pointAt(2, 1, 7 * 60 + 52).toPoint());
    setTime(expected, bStart, 2, 7, 52);
    EXPECT_EQ(field(1091), QStringLiteral("07:52"));

    // A new span dragged in Monday's empty B row, then its output 2 switched.
    QTest::mousePress(chart, Qt::LeftButton, {}, chart->pointAt(0, 1, 10 * 60).toPoint());
    QTest::mouseMove(chart, chart->pointAt(0, 1, 11 * 60).toPoint());
    QTest::mouseMove(chart, chart->pointAt(0, 1, 12 * 60 + 30).toPoint());
    QTest::mouseRelease(chart, Qt::LeftButton, {}, chart->pointAt(0, 1, 12 * 60 + 30).toPoint());
    setTime(expected, bStart, 0, 10, 0);
    setTime(expected, bEnd, 0, 12, 30);
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->markAt(0, 1, 1).toPoint());
    expected[maskAt(3)] |= 0x01;
    EXPECT_TRUE(control<QCheckBox>(&page, 1162)->isChecked());

    // A bare click in an empty row changes nothing.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->pointAt(6, 1, 15 * 60).toPoint());

    EXPECT_EQ(saved(), hex(expected));
    EXPECT_EQ(bench.device().peek(WeekProgramBlock::address, 60),
              std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_FALSE(page.isModified());
}

TEST_F(WeekChartSerial, KeyboardEditsAreWhatTheUnitGets) {
    load(variedWeek());
    Block expected = variedWeek();
    expected[maskAt(0)] &= 0x7F;
    chart->setFocus();

    // Down to Tuesday A (row 2 of 14), its end three steps right, one minute left.
    QTest::keyClick(chart, Qt::Key_Down);
    QTest::keyClick(chart, Qt::Key_Down);
    EXPECT_EQ(chart->selectedDay(), 1);
    EXPECT_EQ(chart->selectedProgramme(), 0);
    QTest::keyClick(chart, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Left, Qt::ShiftModifier);
    setTime(expected, aEnd, 1, 7, 29);
    EXPECT_TRUE(page.isModified());

    // Its start five minutes earlier, output 2 on, output 1 off.
    QTest::keyClick(chart, Qt::Key_Home);
    QTest::keyClick(chart, Qt::Key_Left);
    setTime(expected, aStart, 1, 6, 25);
    QTest::keyClick(chart, Qt::Key_2);
    QTest::keyClick(chart, Qt::Key_1);
    expected[maskAt(1)] |= 0x02;
    expected[maskAt(0)] &= static_cast<uint8_t>(~0x02);

    // Tuesday copied onto Saturday, whose invalid bytes go.
    QTest::keyClick(chart, Qt::Key_C, Qt::ControlModifier);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(chart, Qt::Key_Down);
    EXPECT_EQ(chart->selectedDay(), 5);
    QTest::keyClick(chart, Qt::Key_V, Qt::ControlModifier);
    for (int column = 0; column < 4; ++column)
        setTime(expected, column, 5, expected[hourAt(column, 1)], expected[minuteAt(column, 1)]);
    for (int mask = 0; mask < 4; ++mask) {
        const bool on = expected[maskAt(mask)] & 0x02;
        expected[maskAt(mask)] =
            static_cast<uint8_t>((expected[maskAt(mask)] & ~0x20) | (on ? 0x20 : 0));
    }

    // Sunday B (bytes 255:05) emptied; an end stepped back over midnight.
    QTest::keyClick(chart, Qt::Key_Down);
    QTest::keyClick(chart, Qt::Key_Down);
    QTest::keyClick(chart, Qt::Key_Down);
    EXPECT_EQ(chart->selectedDay(), 6);
    EXPECT_EQ(chart->selectedProgramme(), 1);
    QTest::keyClick(chart, Qt::Key_Delete);
    QTest::keyClick(chart, Qt::Key_End);
    QTest::keyClick(chart, Qt::Key_Left);
    setTime(expected, bStart, 6, 0, 0);
    setTime(expected, bEnd, 6, 23, 55);
    EXPECT_EQ(field(1109), QStringLiteral("23:55"));

    EXPECT_EQ(saved(), hex(expected));
}

// The buttons copy the day chosen on the chart onto the workdays or the week.
TEST_F(WeekChartSerial, CopyButtonsCopyTheChosenDay) {
    load(variedWeek());
    chart->select(2, 0, 0);
    page.findChild<QPushButton*>(QStringLiteral("copyDayToWorkdays"))->click();
    for (int day = 0; day < 5; ++day) {
        EXPECT_EQ(field(1058 + day), QStringLiteral("06:30")) << day;
        EXPECT_EQ(field(1072 + day), QStringLiteral("08:00")) << day;
        EXPECT_EQ(field(1089 + day), QStringLiteral("07:45")) << day;
        EXPECT_TRUE(control<QCheckBox>(&page, 1134 + day)->isChecked()) << day;
        EXPECT_TRUE(control<QCheckBox>(&page, 1162 + day)->isChecked()) << day;
    }
    EXPECT_EQ(field(1063), QStringLiteral("24:60")); // Saturday untouched
    EXPECT_TRUE(page.isModified());
    chart->select(0, 0, 0);
    page.findChild<QPushButton*>(QStringLiteral("copyDayToAllDays"))->click();
    EXPECT_EQ(field(1063), QStringLiteral("06:30"));
    EXPECT_EQ(field(1109), QStringLiteral("09:00"));
}

// The English edition describes the same week in its own words.
TEST(WeekChartEnglish, DescribesTheWeekInEnglish) {
    WeekChart chart(Edition::english());
    WeekProgramBlock week;
    const Block bytes = variedWeek();
    week.take(bytes.data());
    chart.setProgram(week);
    const QStringList days = describedDays(&chart);
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days[2], QStringLiteral("Wednesday: A 06:30–08:00 outputs 1 and 2; B 07:45–09:00 "
                                      "output 2; A and B at once 07:45–08:00"));
    EXPECT_EQ(days[3],
              QStringLiteral("Thursday: A nothing; B 22:00–02:00 past midnight no output"));
    EXPECT_EQ(days[5], QStringLiteral("Saturday: A invalid time 24:60–07:00; B nothing"));
}

} // namespace
