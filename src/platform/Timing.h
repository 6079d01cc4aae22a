// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Wait.h"

#include <chrono>

// Every time the device link and the relay session wait for. The program
// runs on the standard values; tests of silent devices, hang-ups and slow
// servers run on scaled ones where the real time is not what they check.
struct Timing {
    using Ms = std::chrono::milliseconds;

    // The tick of the window: every tick count keeps its meaning at this rate
    // (30 idle ticks about 0.45 s, 10 ticks a port, 501 ticks about 7.5 s).
    Ms tick{15};
    // A reply is awaited until the local clock's seconds field has changed
    // this many times after the request (one to two seconds)…
    int replySecondChanges = 2;
    // …or, when not zero, for this fixed time instead.
    Ms replyWait{0};
    // Name lookup and connect to the relay server.
    Ms connectTimeout{10000};
    // An answer of the relay server: until the seconds field has changed this
    // many times, or for receiveWait when that is not zero.
    int receiveSecondChanges = 10;
    Ms receiveWait{0};
    // The relay status is polled at once, then at each change of the local
    // clock's second (or, when pollOnClockSecond is off, once a period), and
    // given up after this many polls without a change.
    Ms pollPeriod{1000};
    bool pollOnClockSecond = true;
    int maxStillPolls = 60;
    // A chunk is sent at most this often on the serial line.
    int maxSends = 11;
    // The end of the whole command (the command line's --timeout): no wait
    // lasts past it, and nothing more is sent once it has passed.
    Wait::Clock::time_point end = Wait::Clock::time_point::max();

    bool ended() const { return Wait::Clock::now() >= end; }

    static Timing standard() { return {}; }
    // Every wait at a fraction of its real length, for tests.
    static Timing scaled(Ms replyWait, Ms receiveWait, Ms pollPeriod, Ms connectTimeout);

    // When a reply to a request sent now stops being awaited (at the end at the latest).
    Wait::Clock::time_point replyDeadline() const;
    // When an answer of the relay server requested now stops being awaited.
    Wait::Clock::time_point receiveDeadline() const;
};
