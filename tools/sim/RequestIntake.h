// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/PacingLateness.h"
#include "sim/RequestReader.h"
#include "sim/TimedBytes.h"
#include "sim/WireSchedule.h"
#include <optional>

// The request side of the line. Bytes read from the terminal wait here until
// they would have crossed a real line: paced, a byte is due one byte time
// after both it was read and the byte before it was across; unpaced, as soon
// as it was read. Due bytes go to the request reader in order.
class RequestIntake {
  public:
    using Clock = std::chrono::steady_clock;

    // A request the reader completed, with its times.
    struct Completed {
        Clock::time_point firstRead;
        Clock::time_point lastRead;
        Clock::time_point received; // the due time of its last byte
    };

    RequestIntake();
    void reset();

    std::size_t room() const { return waiting_.room(); }
    // count bytes (at most room()) read from the terminal at readAt.
    void arrive(const uint8_t* bytes, std::size_t count, Clock::time_point readAt, bool paced);
    // Feeds the reader the bytes due by now, stopping after one that
    // completes a request; true then, with the request in reader() and its
    // times in completed. Paced bytes add how late they were taken.
    bool takeDue(Clock::time_point now, Completed& completed, PacingLateness& lateness);
    // Abandons a frame whose bytes stopped coming (the sender lost bytes and
    // will resynchronise on its next frame).
    void abandonStalledFrame(Clock::time_point now);

    // The earliest time there is work: a byte falling due, or a stalled frame.
    std::optional<Clock::time_point> nextDeadline() const;
    const RequestReader& reader() const { return reader_; }

  private:
    TimedBytes waiting_;
    WireSchedule schedule_;
    RequestReader reader_;
    Clock::time_point frameRead_{}; // first byte of the frame in progress
    Clock::time_point lastTaken_{}; // due time of the last byte taken
};
