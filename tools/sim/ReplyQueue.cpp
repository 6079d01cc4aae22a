// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplyQueue.h"
#include "link/Frame.h"
#include "sim/WrlLine.h"
#include <algorithm>
#include <array>
#include <cerrno>
#include <unistd.h>

namespace {
// Several of the largest replies, so late replies can pile up behind each other.
constexpr std::size_t capacity = 65536;
// Room is judged by a WRL line and a full frame buffer together, since one call to queue() may
// carry both.
constexpr std::size_t largestReply = WrlLine::maxSize + Frame::bufferSize;
// Bytes handed to one write.
constexpr std::size_t batch = 4096;
} // namespace

ReplyQueue::ReplyQueue() : waiting_(capacity) {}

void ReplyQueue::reset() {
    waiting_.clear();
    schedule_.reset();
}

bool ReplyQueue::hasRoom() const {
    return waiting_.room() >= largestReply;
}

ReplyQueue::Placement ReplyQueue::queue(const uint8_t* bytes, std::size_t count,
                                        Clock::time_point due, bool paced,
                                        std::chrono::milliseconds hold) {
    Placement placement;
    // A count of 0 leaves end equal to start.
    placement.start = std::max(due, schedule_.lineFree());
    placement.end = placement.start;
    // Taken before the first push, so the hold rewrites only this reply's bytes and leaves earlier
    // ones alone.
    const std::size_t first = waiting_.size();
    for (std::size_t i = 0; i < count; ++i) {
        placement.end = paced ? schedule_.next(due) : schedule_.nextInstant(due);
        if (!waiting_.push({placement.end, {}, bytes[i], paced})) break;
    }
    if (hold.count() > 0) holdInAdapter(first, hold);
    return placement;
}

// A reply's last bytes always wait out the timer: the next reply comes only
// after the program has read this one and asked again.
void ReplyQueue::holdInAdapter(std::size_t first, std::chrono::milliseconds hold) {
    std::size_t packetStart = first;
    for (std::size_t i = first; i < waiting_.size(); ++i) {
        const Clock::time_point arrived = waiting_.at(i).due;
        const bool last = i + 1 == waiting_.size();
        Clock::time_point handedOver{};
        // With a 100-byte paced reply and a hold of 16 ms, bytes 0 to 61 become due when byte 61
        // arrives, and the other 38 become due 16 ms after byte 99.
        if (i + 1 - packetStart == adapterPacket)
            handedOver = arrived;
        else if (last || waiting_.at(i + 1).due > arrived + hold)
            handedOver = arrived + hold;
        else
            continue;
        // Only bytes up to i change, so the arrival times still to be compared stay those of the
        // line.
        for (std::size_t j = packetStart; j <= i; ++j)
            waiting_.at(j).due = handedOver;
        packetStart = i + 1;
    }
}

ReplyQueue::Sent ReplyQueue::sendDue(int fd, Clock::time_point now, PacingLateness& lateness,
                                     uint64_t& written) {
    std::array<uint8_t, batch> bytes;
    for (;;) {
        std::size_t count = 0;
        // Stops at the first byte not yet due, so a held byte also keeps back those behind it.
        while (count < std::min(batch, waiting_.size()) && waiting_.at(count).due <= now) {
            bytes[count] = waiting_.at(count).byte;
            ++count;
        }
        if (count == 0) return Sent::ok;
        const ssize_t put = ::write(fd, bytes.data(), count);
        // Nothing is popped here, so the bytes stay queued.
        if (put < 0) return errno == EAGAIN || errno == EINTR ? Sent::blocked : Sent::failed;
        // Read after the write, so lateness includes the time spent in the call.
        const auto leftAt = Clock::now();
        const auto taken = static_cast<std::size_t>(put);
        // This has to run before pop(), which shifts what at(i) refers to.
        for (std::size_t i = 0; i < taken; ++i) {
            if (waiting_.at(i).paced) lateness.add(leftAt - waiting_.at(i).due);
        }
        waiting_.pop(taken);
        written += taken;
        // A full write loops for more: 6000 due bytes go out as 4096 and then 1904.
        if (taken < count) return Sent::blocked;
    }
}

std::optional<ReplyQueue::Clock::time_point> ReplyQueue::nextDue() const {
    if (waiting_.empty()) return std::nullopt;
    return waiting_.front().due;
}
