// SPDX-License-Identifier: GPL-3.0-or-later
#include "WireSchedule.h"
#include <algorithm>

// Works out when each byte is across from the start and length of the current run, while last_
// carries the line's end from one run to the next.
WireSchedule::Clock::duration WireSchedule::wireTime(std::size_t count) {
    const auto bytes = static_cast<long long>(count);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(bytes * 1000000000LL / bytesPerSecond));
}

WireSchedule::Clock::time_point WireSchedule::next(Clock::time_point ready) {
    // A byte that finds the line idle starts a new run.
    if (runBytes_ == 0 || ready > last_) {
        runStart_ = std::max(ready, last_);
        runBytes_ = 0;
    }
    ++runBytes_;
    // Three bytes end 1562500 ns after the run's start; adding a rounded 520833 ns three times
    // would give 1562499.
    last_ = runStart_ + wireTime(runBytes_);
    return last_;
}

WireSchedule::Clock::time_point WireSchedule::nextInstant(Clock::time_point ready) {
    last_ = std::max(ready, last_);
    runBytes_ = 0;
    return last_;
}
