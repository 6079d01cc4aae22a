// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <cstddef>

// When one request came in and when its reply is to go out, on the device's
// own clock, as the device planned it once the request was complete.
struct ExchangeTiming {
    using TimePoint = std::chrono::steady_clock::time_point;

    int request = 0;       // its number among the requests received, from 1
    TimePoint firstRead;   // its first byte read off the terminal
    TimePoint lastRead;    // its last byte read off the terminal
    TimePoint received;    // complete: its last byte across the line (paced) or read
    bool answered = false; // false: the device stayed silent or dropped the reply
    TimePoint due;         // the earliest the reply may go onto the line
    TimePoint start; // when it goes onto the line: its due time, or the end of the reply before
    TimePoint end;   // when its last byte is across
    std::size_t replyBytes = 0; // on the line, a "WRL: " line before it included
};
