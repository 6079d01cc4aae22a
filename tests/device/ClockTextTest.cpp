// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ClockText.h"

#include <QDate>
#include <gtest/gtest.h>
#include <string>

namespace {
// Qt counts Monday 1 to Sunday 7; the device's names start on Sunday.
const char* const weekNames[8] = {"", "Po", "Ut", "St", "Ct", "Pa", "So", "Ne"};
} // namespace

TEST(DayName, NamesTheDatesTheDeviceIsKnownFor) {
    const struct {
        uint8_t y, m, d;
        const char* name;
    } cases[] = {
        {18, 1, 1, "Po"},  // 1 January 2018
        {18, 1, 7, "Ne"},  // 7 January 2018
        {16, 2, 29, "Po"}, // a leap-year February date
        {18, 3, 5, "Po"},  // the clock reading of the page
    };
    for (const auto& c : cases)
        EXPECT_STREQ(dayName(c.y, c.m, c.d), c.name)
            << int(c.y) << "-" << int(c.m) << "-" << int(c.d);
}

TEST(DayName, AgreesWithTheCalendarOnEveryDayOfTheCentury) {
    for (QDate date(2000, 1, 1); date.year() < 2100; date = date.addDays(1)) {
        const auto y = static_cast<uint8_t>(date.year() - 2000);
        const auto m = static_cast<uint8_t>(date.month());
        const auto d = static_cast<uint8_t>(date.day());
        ASSERT_STREQ(dayName(y, m, d), weekNames[date.dayOfWeek()])
            << date.toString().toStdString();
    }
}

TEST(DayName, AMonthOutsideTheYearHasNoName) {
    for (uint8_t month : {0, 13, 255})
        EXPECT_STREQ(dayName(18, month, 1), "");
}

TEST(ClockText, ShowsTheReadingInTheFormOfEachPath) {
    const ClockReading reading = {5, 3, 18, 14, 5, 9};
    EXPECT_EQ(clockText(reading, true), "5.3. 2018  Po 14:05:09");
    EXPECT_EQ(clockText(reading, false), "5.3. 2018  14:05:09");
    // Two-digit fields keep their zeros, the day and month do not get any.
    EXPECT_EQ(clockText({31, 12, 0, 0, 0, 0}, true), "31.12. 2000  Ne 00:00:00");
    // Without a day name the serial form reads like the server form.
    EXPECT_EQ(clockText({1, 13, 18, 1, 2, 3}, true), "1.13. 2018  01:02:03");
}
