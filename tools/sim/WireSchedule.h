// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <cstddef>

// When bytes have crossed a 19200 baud line (10 bits a byte, 1920 bytes a
// second), one direction of it. A byte goes onto the line when it is ready
// and the line is free, and is across one byte time later. Back-to-back
// bytes are timed from the start of their run, so no rounding adds up over
// a long frame.
class WireSchedule {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr long long bytesPerSecond = 1920;

    // How long count bytes take on the line.
    static Clock::duration wireTime(std::size_t count);

    // A byte ready at `ready`: when it has crossed the line.
    Clock::time_point next(Clock::time_point ready);
    // A byte ready at `ready` on a line that takes no time: it still leaves
    // no earlier than the bytes before it.
    Clock::time_point nextInstant(Clock::time_point ready);
    // When the line is free again: the time the last byte is across.
    Clock::time_point lineFree() const { return last_; }
    void reset() { *this = WireSchedule(); }

  private:
    Clock::time_point runStart_{};
    std::size_t runBytes_ = 0;
    Clock::time_point last_{};
};
