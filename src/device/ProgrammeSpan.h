// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "WeekProgramBlock.h"

#include <array>

// What one programme (A or B) does on one day, as the unit runs it: it
// switches its outputs on at the start and off at the end; an end before the
// start runs through midnight into the next day. Equal times switch nothing.
// An hour above 23 or a minute above 59 makes the span invalid: it is shown
// as the bytes say, never clamped into a time the unit would not run.
struct ProgrammeSpan {
    enum class State { off, on, invalid };
    static constexpr int minutesPerDay = 24 * 60;

    State state = State::off;
    int start = 0; // minutes after midnight (valid bytes only)
    int end = 0;
    std::array<bool, 2> outputs{}; // output 1, output 2 switched on this day

    // Ends on the next day (an end of 00:00 ends at this day's midnight).
    bool pastMidnight() const { return state == State::on && end < start; }
    // The minutes of this day it covers: [start, end) or [start, midnight).
    int endToday() const { return pastMidnight() ? minutesPerDay : end; }
    // The minutes of the next day it covers, from 0: 0 when it does not run on.
    int carriedOver() const { return pastMidnight() ? end : 0; }

    // Programme 0 (A) or 1 (B) on day 0 (Monday) to 6 (Sunday).
    static ProgrammeSpan of(const WeekProgramBlock& block, int programme, int day);
};

// Where programmes A and B both run on a day, spans carried over from the day
// before (Sunday's into Monday) included: the first overlap, in minutes after
// midnight, or none (first == last).
struct SpanOverlap {
    int first = 0;
    int last = 0;
    bool any() const { return last > first; }
    static SpanOverlap onDay(const WeekProgramBlock& block, int day);
};
