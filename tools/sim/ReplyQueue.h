// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/PacingLateness.h"
#include "sim/TimedBytes.h"
#include "sim/WireSchedule.h"
#include <optional>

// The reply side of the line. Replies leave one after the other in the order
// they were queued, each no earlier than its own due time: a reply due while
// an earlier one is still waiting or on the line goes right after it. Paced,
// each byte leaves when it would have crossed a 19200 baud line.
class ReplyQueue {
  public:
    using Clock = std::chrono::steady_clock;

    // Where a queued reply lies on the line.
    struct Placement {
        Clock::time_point start; // goes onto the line
        Clock::time_point end;   // its last byte is across
    };

    enum class Sent { ok, blocked, failed };

    ReplyQueue();
    void reset();

    // Room for one more reply of the largest size.
    bool hasRoom() const;
    bool empty() const { return waiting_.empty(); }
    // count bytes (a reply, with any line before it) due at `due`. With a
    // hold, the bytes that crossed the line wait in an adapter as a USB serial
    // adapter keeps them: until hold passes without a new byte, or until
    // adapterPacket bytes are held. Placement stays the line's.
    Placement queue(const uint8_t* bytes, std::size_t count, Clock::time_point due, bool paced,
                    std::chrono::milliseconds hold = {});
    static constexpr std::size_t adapterPacket = 62;
    // Writes every byte due by now to fd in one write. blocked: the terminal
    // took fewer (the program does not read); failed: the write failed.
    // Paced bytes add how late they left; written counts the bytes that did.
    Sent sendDue(int fd, Clock::time_point now, PacingLateness& lateness, uint64_t& written);
    // When the next byte falls due.
    std::optional<Clock::time_point> nextDue() const;

  private:
    // The bytes from first on, each due when it crossed the line, become due
    // when the adapter hands them over.
    void holdInAdapter(std::size_t first, std::chrono::milliseconds hold);

    TimedBytes waiting_;
    WireSchedule schedule_;
};
