// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestIntake.h"

namespace {
// More than the largest frame, so a whole request can wait for its time.
constexpr std::size_t intakeCapacity = 32768;
// A frame that stops arriving for this long is abandoned.
constexpr auto frameGap = std::chrono::milliseconds(500);
} // namespace

RequestIntake::RequestIntake() : waiting_(intakeCapacity) {}

void RequestIntake::reset() {
    waiting_.clear();
    schedule_.reset();
    reader_.reset();
}

void RequestIntake::arrive(const uint8_t* bytes, std::size_t count, Clock::time_point readAt,
                           bool paced) {
    for (std::size_t i = 0; i < count; ++i) {
        const Clock::time_point due =
            paced ? schedule_.next(readAt) : schedule_.nextInstant(readAt);
        if (!waiting_.push({due, readAt, bytes[i], paced})) return;
    }
}

bool RequestIntake::takeDue(Clock::time_point now, Completed& completed, PacingLateness& lateness) {
    while (!waiting_.empty() && waiting_.front().due <= now) {
        const TimedBytes::Entry entry = waiting_.front();
        waiting_.pop(1);
        if (entry.paced) lateness.add(now - entry.due);
        // The due time is kept, not now, so the 500 ms gap is measured on the line and a late call
        // does not stretch it.
        lastTaken_ = entry.due;
        // Sampled before put(), because the step from idle into a frame marks the 0xAA whose read
        // time becomes firstRead.
        const bool wasIdle = !reader_.inFrame();
        const bool done = reader_.put(entry.byte);
        if (wasIdle && reader_.inFrame()) frameRead_ = entry.read;
        // Returning here leaves later bytes in the ring, so the reader's header and data stay
        // intact until the next call.
        if (done) {
            completed = {frameRead_, entry.read, entry.due};
            return true;
        }
    }
    return false;
}

void RequestIntake::abandonStalledFrame(Clock::time_point now) {
    // Bytes still waiting may complete the frame, so only an empty ring counts as a stall. At
    // exactly the time nextDeadline() gives, the frame is already abandoned.
    if (reader_.inFrame() && waiting_.empty() && now >= lastTaken_ + frameGap) reader_.reset();
}

std::optional<RequestIntake::Clock::time_point> RequestIntake::nextDeadline() const {
    if (!waiting_.empty()) return waiting_.front().due;
    if (reader_.inFrame()) return lastTaken_ + frameGap;
    return std::nullopt;
}
