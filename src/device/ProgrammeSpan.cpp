// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammeSpan.h"

#include <algorithm>

// Turns the hour and minute bytes of the week programme into spans of minutes and finds where
// programmes A and B run together. runningOn calls of for the day and the day before, because a
// span through midnight belongs partly to the next day, and onDay intersects the results.
ProgrammeSpan ProgrammeSpan::of(const WeekProgramBlock& block, int programme, int day) {
    ProgrammeSpan span;
    // Programme 0 uses columns 0 and 1, programme 1 columns 2 and 3.
    const int startColumn = 2 * programme;
    const int endColumn = startColumn + 1;
    for (int output = 0; output < 2; ++output)
        span.outputs[output] = block.switchesOn(2 * programme + output, day);
    const auto valid = [&](int column) {
        return block.hour(column, day) < 24 && block.minute(column, day) < 60;
    };
    if (!valid(startColumn) || !valid(endColumn)) {
        span.state = State::invalid;
        return span;
    }
    span.start = block.hour(startColumn, day) * 60 + block.minute(startColumn, day);
    span.end = block.hour(endColumn, day) * 60 + block.minute(endColumn, day);
    span.state = span.start == span.end ? State::off : State::on;
    return span;
}

namespace {

struct Interval {
    int from = 0;
    int to = 0;
};

// The intervals of a day in which a programme runs: its own span and what
// the day before carried over.
std::array<Interval, 2> runningOn(const WeekProgramBlock& block, int programme, int day) {
    // Adding days - 1 keeps the operand from going negative: Monday (0) gives 6, Sunday.
    const int dayBefore = (day + WeekProgramBlock::days - 1) % WeekProgramBlock::days;
    const ProgrammeSpan today = ProgrammeSpan::of(block, programme, day);
    const ProgrammeSpan before = ProgrammeSpan::of(block, programme, dayBefore);
    std::array<Interval, 2> intervals{};
    if (today.state == ProgrammeSpan::State::on) intervals[0] = {today.start, today.endToday()};
    // With nothing carried over this is {0, 0}, which overlaps nothing.
    intervals[1] = {0, before.carriedOver()};
    return intervals;
}

} // namespace

SpanOverlap SpanOverlap::onDay(const WeekProgramBlock& block, int day) {
    SpanOverlap first;
    for (const Interval& a : runningOn(block, 0, day))
        for (const Interval& b : runningOn(block, 1, day)) {
            // {0, 360} and {300, 480} give {300, 360}; disjoint intervals give last <= first,
            // which any() rejects.
            const SpanOverlap both{std::max(a.from, b.from), std::min(a.to, b.to)};
            if (both.any() && (!first.any() || both.first < first.first)) first = both;
        }
    return first;
}
