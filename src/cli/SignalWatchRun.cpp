// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalWatchRun.h"

#include "platform/Wait.h"
#include "texts/ToolTexts.h"

#include <QDateTime>

namespace {

// Reads the signal level once, or again and again with a printed line for each reading, until an
// interrupt, the time limit, a refusal or a command that did not run ends the watch. run takes
// each reading from watch_, and line turns it into text. The band of a level is the index into
// this table, so its order must match the values that bandOf returns.
constexpr ToolText bandTexts[] = {ToolText::signalBandNone, ToolText::signalBandPoor,
                                  ToolText::signalBandFair, ToolText::signalBandGood,
                                  ToolText::signalBandExcellent};

} // namespace

// The edition and the interrupt flag are kept by reference and pointer, so both must outlive this
// object; the flag may be null.
SignalWatchRun::SignalWatchRun(DeviceCommand& command, const Edition& words,
                               const Invocation& invocation, const std::atomic<bool>* interrupt)
    : watch_(command), words_(words), watching_(invocation.watch), interrupt_(interrupt) {
    watch_.setInterval(std::chrono::milliseconds(invocation.intervalMs));
}

QString SignalWatchRun::line(const SignalWatch::Reading& reading) const {
    const QString time = QDateTime::fromSecsSinceEpoch(SignalWatch::Clock::to_time_t(reading.time))
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!reading.accepted()) return toolText(words_, ToolText::cliSignalNoAnswer).arg(time);
    // A negative level stands for an answer without a usable number, so the unit's own text is
    // shown in its place.
    if (reading.level < 0)
        return toolText(words_, ToolText::cliSignalLine)
            .arg(time, reading.text.trimmed(),
                 toolText(words_, ToolText::signalUnknown).arg(reading.text.trimmed()));
    return toolText(words_, ToolText::cliSignalLine)
        .arg(time, QString::number(reading.level),
             toolText(words_, bandTexts[static_cast<int>(SignalWatch::bandOf(reading.level))]));
}

SignalWatch::Reading SignalWatchRun::run(std::FILE* out, const std::function<bool()>& timeUp) {
    // timeUp is called without a check for an empty function, so the caller must always pass a
    // callable one.
    const auto interrupted = [&] { return (interrupt_ && interrupt_->load()) || timeUp(); };
    for (;;) {
        const auto started = std::chrono::steady_clock::now();
        const SignalWatch::Reading reading = watch_.readOnce();
        // These readings are returned unprinted, for the caller to report.
        if (!watching_ || reading.outcome.refused() || !reading.outcome.ran) return reading;
        const QString text =
            unit_.isEmpty() ? line(reading) : unit_ + QStringLiteral(": ") + line(reading);
        std::fprintf(out, "%s\n", qUtf8Printable(text));
        // Without the flush, a pipe or file would get the lines in late blocks.
        std::fflush(out);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        const auto pause = watch_.delayAfter(reading, took);
        // The condition also goes into the wait, so a stop need not sit out the whole pause.
        if (interrupted() || Wait::forMs(interrupted, static_cast<int>(pause.count())))
            return reading;
    }
}
