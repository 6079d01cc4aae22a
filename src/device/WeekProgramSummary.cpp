// SPDX-License-Identifier: GPL-3.0-or-later
#include "WeekProgramSummary.h"

#include "ProgrammeSpan.h"
#include "texts/ToolTexts.h"

namespace {

// Takes minutes since midnight: 450 gives "07:30".
QString minutesText(int minutes) {
    return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

// The test for both outputs must come first, or a span with both would be reported as output 1
// alone.
QString outputsText(const Edition& edition, const ProgrammeSpan& span) {
    if (span.outputs[0] && span.outputs[1]) return toolText(edition, ToolText::weekOutputsBoth);
    if (span.outputs[0]) return toolText(edition, ToolText::weekOutput1);
    if (span.outputs[1]) return toolText(edition, ToolText::weekOutput2);
    return toolText(edition, ToolText::weekOutputsNone);
}

// A programme owns two neighbouring time columns, start at 2 * programme and end right after it,
// so programme 1 (B) reads columns 2 and 3.
QString describeSpan(const WeekProgramBlock& block, int programme, int day,
                     const Edition& edition) {
    const ProgrammeSpan span = ProgrammeSpan::of(block, programme, day);
    switch (span.state) {
    case ProgrammeSpan::State::off:
        return toolText(edition, ToolText::weekNothing);
    case ProgrammeSpan::State::invalid:
        // The bytes as the time fields show them, so the user finds the slot.
        return toolText(edition, ToolText::weekInvalid)
            .arg(block.timeText(2 * programme, day), block.timeText(2 * programme + 1, day));
    case ProgrammeSpan::State::on:
        break;
    }
    // A span that ends exactly at midnight has end 0 and takes the plain form, although
    // pastMidnight may hold for it.
    const ToolText form =
        span.pastMidnight() && span.end > 0 ? ToolText::weekPastMidnight : ToolText::weekSpan;
    return toolText(edition, form)
        .arg(minutesText(span.start), minutesText(span.end), outputsText(edition, span));
}

} // namespace

namespace WeekProgramSummary {

// Relies on the seven day names standing in ToolText without a gap, Monday first, from
// compareMonday on. day isn't checked, so callers must keep it within 0 to 6.
QString dayName(const Edition& edition, int day) {
    return toolText(edition,
                    static_cast<ToolText>(static_cast<int>(ToolText::compareMonday) + day));
}

// Both programmes are described separately, then the overlap is appended after a semicolon if
// there is one. An overlap lasting to the end of the day is written as 24:00.
QString describeDay(const WeekProgramBlock& block, int day, const Edition& edition) {
    QString text = toolText(edition, ToolText::weekDayLine)
                       .arg(dayName(edition, day), describeSpan(block, 0, day, edition),
                            describeSpan(block, 1, day, edition));
    const SpanOverlap overlap = SpanOverlap::onDay(block, day);
    if (overlap.any())
        text += QStringLiteral("; ") +
                toolText(edition, ToolText::weekOverlap)
                    .arg(minutesText(overlap.first), overlap.last == ProgrammeSpan::minutesPerDay
                                                         ? QStringLiteral("24:00")
                                                         : minutesText(overlap.last));
    return text;
}

// Lines are joined by newlines, with none after the last.
QString describeWeek(const WeekProgramBlock& block, const Edition& edition) {
    QStringList lines;
    for (int day = 0; day < WeekProgramBlock::days; ++day)
        lines << describeDay(block, day, edition);
    return lines.join(QLatin1Char('\n'));
}

} // namespace WeekProgramSummary
