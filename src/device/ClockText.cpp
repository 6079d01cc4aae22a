// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClockText.h"

#include <cstdio>

namespace {
// Indexed by month; with the year's own shift, d + key gives the weekday.
constexpr uint8_t monthKey[13] = {0, 6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
constexpr const char* dayNames[7] = {"Ne", "Po", "Ut", "St", "Ct", "Pa", "So"};
} // namespace

int dayOfWeek(uint8_t y, uint8_t m, uint8_t d) {
    if (m < 1 || m > 12) return -1;
    // The device's arithmetic: everything in 8 bits.
    uint8_t c = static_cast<uint8_t>(y / 4 + monthKey[m] + d + y);
    // January and February of a leap year come before its extra day.
    if (y % 4 == 0 && m <= 2) c = static_cast<uint8_t>(c - 1);
    return c % 7;
}

const char* dayName(uint8_t y, uint8_t m, uint8_t d) {
    const int day = dayOfWeek(y, m, d);
    return day < 0 ? "" : dayNames[day];
}

std::string clockText(const ClockReading& r, bool withDayName) {
    const uint8_t day = r[0], month = r[1], year = r[2];
    char text[48];
    const char* name = withDayName ? dayName(year, month, day) : "";
    if (*name != '\0')
        std::snprintf(text, sizeof text, "%d.%d. 20%02d  %s %02d:%02d:%02d", day, month, year, name,
                      r[3], r[4], r[5]);
    else
        std::snprintf(text, sizeof text, "%d.%d. 20%02d  %02d:%02d:%02d", day, month, year, r[3],
                      r[4], r[5]);
    return text;
}

ClockSetting clockSettingNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return clockSettingOf(local);
}

ClockSetting clockSettingOf(const std::tm& local) {
    return {static_cast<uint8_t>(local.tm_year - 100), static_cast<uint8_t>(local.tm_mon + 1),
            static_cast<uint8_t>(local.tm_mday),       static_cast<uint8_t>(local.tm_hour),
            static_cast<uint8_t>(local.tm_min),        static_cast<uint8_t>(local.tm_sec)};
}
