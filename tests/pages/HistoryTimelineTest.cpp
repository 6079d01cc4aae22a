// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/HistoryTimeline.h"
#include "PageBench.h"
#include "device/HistoryEvents.h"
#include "pages/HistoryPage.h"
#include "pages/HistoryTimelinePanel.h"

#include <QAccessible>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// The fields stand in the order of the record's bytes. The year counts from 2000, and the number
// holds one digit in each half byte up to the first F: 0x60 0x31 0x11 0x22 0x2F is 603111222.
struct Record {
    uint8_t year, month, day, hour, minute, second, code;
    uint8_t number[8];
};

// Eight events over four days, one on a day the calendar has not.
const Record history[] = {
    {26, 12, 1, 8, 0, 0, 1, {0x60, 0x31, 0x11, 0x22, 0x2F, 0xFF, 0xFF, 0xFF}},
    {26, 12, 1, 9, 30, 0, 2, {0x77, 0x70, 0x00, 0x11, 0x1F, 0xFF, 0xFF, 0xFF}},
    {26, 12, 2, 10, 0, 0, 6, {0x60, 0x31, 0x11, 0x22, 0x2F, 0xFF, 0xFF, 0xFF}},
    {26, 12, 3, 11, 0, 0, 2, {0x77, 0x70, 0x00, 0x11, 0x1F, 0xFF, 0xFF, 0xFF}},
    {26, 13, 40, 92, 0, 0, 2, {0x11, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {26, 12, 3, 12, 0, 0, 3, {0x60, 0x20, 0x00, 0x00, 0x0F, 0xFF, 0xFF, 0xFF}},
    {26, 12, 4, 7, 5, 9, 9, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {26, 12, 4, 20, 0, 0, 7, {0x60, 0x31, 0x11, 0x22, 0x2F, 0xFF, 0xFF, 0xFF}},
};

// Lays the records out as the device stores them, with every unused slot at 0xFF. The write
// position is 8 * 16 = 128 and goes into the low byte alone, so this works for at most 15 records;
// a sixteenth would make it 256 and wrap to 0.
std::vector<uint8_t> historyBlock() {
    std::vector<uint8_t> block(HistoryBlock::size, 0xFF);
    const std::size_t count = std::size(history);
    block[0] = static_cast<uint8_t>(count * 16);
    block[1] = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Record& r = history[k];
        const uint8_t bytes[8] = {r.year, r.month, r.day, r.hour, r.minute, r.second, r.code, 0};
        std::copy(bytes, bytes + 8, block.begin() + 2 + 16 * k);
        std::copy(r.number, r.number + 8, block.begin() + 2 + 16 * k + 8);
    }
    return block;
}

// Reads the first column in row order, so comparing the result checks the order of the events as
// well as the choice.
QStringList shownTimes(const HistoryTimelinePanel& panel) {
    QStringList times;
    const QAbstractItemModel* rows = panel.list()->model();
    for (int i = 0; i < rows->rowCount(); ++i)
        times << rows->index(i, 0).data().toString();
    return times;
}

// The panel and the timeline take days as Julian day numbers; here d is a day of December 2026.
qint64 day(int d) {
    return QDate(2026, 12, d).toJulianDay();
}

class HistoryTimelineSerial : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.ready());
        ASSERT_TRUE(folder.isValid());
        bench.host.folder = folder.path() + '/';
        // The records must be in the simulator before the click below, since the page gets them by
        // an ordinary read over the serial link.
        poke(bench.device(), HistoryBlock::address, historyBlock());
        // The page gets a size and is shown so that the timeline is laid out, which the test that
        // clicks on a bar needs.
        page.resize(1200, 600);
        page.show();
        click(&page, 1041);
        panel = page.timeline();
        ASSERT_NE(panel, nullptr);
    }
    SerialBench bench;
    QTemporaryDir folder;
    HistoryPage page{bench.host};
    HistoryTimelinePanel* panel = nullptr;
};

// The impossible date keeps its place in record order, between the two events of 3 December.
// Filters add up: in "all three", 6031 matches the events of 1, 2 and 4 December by 603111222, and
// hiding incoming messages takes out the one of the 2nd.
TEST_F(HistoryTimelineSerial, FiltersGiveTheirCountsAndRows) {
    using Kind = HistoryEvent::Kind;
    struct Case {
        const char* name;
        std::vector<Kind> hidden;
        const char* number;
        int fromDay, toDay; // 0: all days
        QStringList times;
    };
    const QString invalid = QStringLiteral("neplatný čas 2026-13-40 92:00:00");
    const Case cases[] = {
        {"everything",
         {},
         "",
         0,
         0,
         {"2026-12-01 08:00:00", "2026-12-01 09:30:00", "2026-12-02 10:00:00",
          "2026-12-03 11:00:00", invalid, "2026-12-03 12:00:00", "2026-12-04 07:05:09",
          "2026-12-04 20:00:00"}},
        {"unauthorised calls only",
         {Kind::authorisedCall, Kind::numberList, Kind::smsIn, Kind::smsOut, Kind::unknown},
         "",
         0,
         0,
         {"2026-12-01 09:30:00", "2026-12-03 11:00:00", invalid}},
        {"a part of a number, spaces and all",
         {},
         "603 11",
         0,
         0,
         {"2026-12-01 08:00:00", "2026-12-02 10:00:00", "2026-12-04 20:00:00"}},
        {"a range of days leaves out the impossible date",
         {},
         "",
         2,
         3,
         {"2026-12-02 10:00:00", "2026-12-03 11:00:00", "2026-12-03 12:00:00"}},
        {"all three", {Kind::smsIn}, "6031", 1, 4, {"2026-12-01 08:00:00", "2026-12-04 20:00:00"}},
        {"nothing matches", {}, "999", 0, 0, {}},
    };
    for (const Case& c : cases) {
        // The panel keeps its filters from one case to the next, so every kind is switched on
        // again before the hidden ones are switched off. The number part and the days are set anew
        // in each case too.
        for (int kind = 0; kind < HistoryEvent::kindCount; ++kind)
            panel->setKindShown(static_cast<Kind>(kind), true);
        for (Kind kind : c.hidden)
            panel->setKindShown(kind, false);
        panel->setNumberPart(QString::fromLatin1(c.number));
        if (c.fromDay == 0)
            panel->chooseAllDays();
        else
            panel->chooseDays(day(c.fromDay), day(c.toDay));
        EXPECT_EQ(shownTimes(*panel), c.times) << c.name;
        // The total stays 8 whatever the filters leave, even when no row is shown.
        EXPECT_EQ(panel->countLabel()->text(),
                  QStringLiteral("zobrazeno %1 z 8").arg(c.times.size()))
            << c.name;
    }
    // The view keeps every record.
    EXPECT_EQ(control<QLineEdit>(&page, 1204)->text(), QStringLiteral("8"));
}

// A click on a day's bar shows that day alone; the timeline counts by day
// and names the unauthorised calls.
TEST_F(HistoryTimelineSerial, ADayClickedIsTheDayShown) {
    HistoryTimeline* timeline = panel->timeline();
    // The event with the impossible date gets no bar, so its record adds no fifth day.
    ASSERT_EQ(timeline->dayCount(), 4);
    QTest::mouseClick(timeline, Qt::LeftButton, {}, timeline->dayPoint(day(3)).toPoint());
    EXPECT_EQ(shownTimes(*panel), (QStringList{"2026-12-03 11:00:00", "2026-12-03 12:00:00"}));

    QAccessibleInterface* about = QAccessible::queryAccessibleInterface(timeline);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->role(), QAccessible::Chart);
    // The description covers the whole history although the click has just narrowed the list to
    // one day. The 8 events and 3 unauthorised calls include the one with the invalid date. Days
    // 1, 3 and 4 have two events each, and the first of them is named as the busiest.
    EXPECT_EQ(about->text(QAccessible::Description),
              QStringLiteral("4 dnů, 8 událostí, z toho 3 nepovolených volání; nejvíce 2 dne "
                             "1.12.2026; neplatné datum: 1"));
}

TEST_F(HistoryTimelineSerial, ExportsTheFilteredEventsAsCsvAndJson) {
    // Only 777000111 contains 777, so the export has the two calls from it and neither of the
    // other unauthorised call's digits.
    panel->setNumberPart(QStringLiteral("777"));
    const QString csvPath = folder.filePath(QStringLiteral("calls.csv"));
    bench.host.fileAnswers.push_back(csvPath);
    panel->exportShown(false);
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), QByteArray("time,kind,number\r\n"
                                        "2026-12-01T09:30:00,unauthorised-call,777000111\r\n"
                                        "2026-12-03T11:00:00,unauthorised-call,777000111\r\n"));

    // This replaces the earlier part. 111 also occurs in 603111222, whose three events are an
    // authorised call and a message each way; hiding those kinds leaves both calls from 777000111
    // and the one from 111 with the impossible date.
    panel->setNumberPart(QStringLiteral("111"));
    panel->setKindShown(HistoryEvent::Kind::authorisedCall, false);
    panel->setKindShown(HistoryEvent::Kind::smsIn, false);
    panel->setKindShown(HistoryEvent::Kind::smsOut, false);
    const QString jsonPath = folder.filePath(QStringLiteral("calls.json"));
    bench.host.fileAnswers.push_back(jsonPath);
    panel->exportShown(true);
    QFile json(jsonPath);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray text = json.readAll();
    // The impossible date is no date: null, with the bytes beside it.
    EXPECT_TRUE(text.contains("\"time\": null")) << text.constData();
    EXPECT_TRUE(text.contains("\"invalidTime\": \"2026-13-40 92:00:00\"")) << text.constData();
    EXPECT_TRUE(text.contains("\"time\": \"2026-12-03T11:00:00\"")) << text.constData();
    // Each exported event has one "kind" key, so this counts the events.
    EXPECT_EQ(text.count("\"kind\""), 3);
}

} // namespace
