// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceClock.h"
#include <utility>

// Keeps the device's time as an offset in seconds from a time source, so the clock runs on without
// being ticked. set() stores the difference between the wanted time and now, and reading() adds it
// back. The two use different field orders: set() takes the year first, reading() gives the day
// first.
DeviceClock::DeviceClock(Source now) : now_(std::move(now)) {}

std::array<uint8_t, 6> DeviceClock::reading() const {
    const std::time_t t = now_() + offset_;
    std::tm fields{};
    localtime_r(&t, &fields);
    return {static_cast<uint8_t>(fields.tm_mday),       static_cast<uint8_t>(fields.tm_mon + 1),
            static_cast<uint8_t>(fields.tm_year - 100), static_cast<uint8_t>(fields.tm_hour),
            static_cast<uint8_t>(fields.tm_min),        static_cast<uint8_t>(fields.tm_sec)};
}

void DeviceClock::set(const uint8_t* setting) {
    std::tm fields{};
    fields.tm_year = setting[0] + 100;
    fields.tm_mon = setting[1] - 1;
    fields.tm_mday = setting[2];
    fields.tm_hour = setting[3];
    fields.tm_min = setting[4];
    fields.tm_sec = setting[5];
    // Lets mktime work out whether summer time applies on that date.
    fields.tm_isdst = -1;
    const std::time_t wanted = std::mktime(&fields);
    // A time mktime cannot represent leaves the earlier offset in force.
    if (wanted != static_cast<std::time_t>(-1)) offset_ = wanted - now_();
}
