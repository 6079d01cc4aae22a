// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>

// The device's real-time clock: runs on from whatever it was last set to,
// local time until then.
class DeviceClock {
  public:
    using Source = std::function<std::time_t()>;

    explicit DeviceClock(Source now = [] { return std::time(nullptr); });

    // Day, month, year - 2000, hour, minute, second.
    std::array<uint8_t, 6> reading() const;
    // Year - 2000, month, day, hour, minute, second; out-of-range fields
    // roll over as the calendar does (month 13 is January of the next year).
    void set(const uint8_t* setting);

  private:
    Source now_;
    std::time_t offset_ = 0;
};
