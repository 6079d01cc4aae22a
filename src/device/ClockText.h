// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <string>

// The device clock as the configuration page shows and sets it.

// A clock read answers day, month (1 to 12), year - 2000, hour, minute, second.
using ClockReading = std::array<uint8_t, 6>;
// A clock write sends year - 2000, month, day, hour, minute, second.
using ClockSetting = std::array<uint8_t, 6>;

// The Czech two-letter name of the day ("Ne" Sunday to "So" Saturday) for a
// date of 2000 to 2099 (y = year - 2000). A month outside 1 to 12 has no
// name: the result is empty.
const char* dayName(uint8_t y, uint8_t m, uint8_t d);
// The same day as a number, 0 Sunday to 6 Saturday; -1 for a month outside 1 to 12.
int dayOfWeek(uint8_t y, uint8_t m, uint8_t d);

// "5.3. 2018  Po 14:05:09" (serial path) or "5.3. 2018  14:05:09" (server
// path, without the day name).
std::string clockText(const ClockReading& reading, bool withDayName);

// A local time (as localtime_r gives it) as a clock write sends it.
ClockSetting clockSettingOf(const std::tm& local);
// The local time of the PC as a clock write sends it.
ClockSetting clockSettingNow();
