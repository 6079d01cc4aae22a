// SPDX-License-Identifier: GPL-3.0-or-later
// The parts that time the simulated line, on made-up times: the 19200 baud
// schedule, the request side that holds bytes until they have crossed, and
// the reply queue that keeps replies in order.
#include "SimTestSupport.h"
#include "sim/ReplyQueue.h"
#include "sim/RequestIntake.h"
#include "sim/WireSchedule.h"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <numeric>
#include <unistd.h>

using namespace simtest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const Clock::time_point t0 = Clock::time_point(1h);

Clock::duration bytes(std::size_t count) {
    return WireSchedule::wireTime(count);
}

// A non-blocking pipe standing in for the terminal.
class Pipe {
  public:
    Pipe() {
        if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int in() const { return fds_[1]; }
    Bytes drain() {
        Bytes out;
        uint8_t chunk[4096];
        for (ssize_t got; (got = ::read(fds_[0], chunk, sizeof chunk)) > 0;)
            out.insert(out.end(), chunk, chunk + got);
        return out;
    }

  private:
    int fds_[2];
};

} // namespace

TEST(WireSchedule, bytesCrossAt1920ASecondOneAfterTheOther) {
    EXPECT_EQ(bytes(1920), 1s);
    EXPECT_EQ(bytes(1), 520833ns);
    WireSchedule line;
    // A burst read at once: each byte one byte time after the one before,
    // timed from the start of the run (no rounding builds up).
    for (std::size_t i = 1; i <= 1920; ++i)
        ASSERT_EQ(line.next(t0), t0 + bytes(i)) << i;
    EXPECT_EQ(line.lineFree(), t0 + 1s);
    // Ready while the line is busy: behind the run.
    EXPECT_EQ(line.next(t0 + 500ms), t0 + bytes(1921));
    // Ready after the line went idle: a run of its own.
    EXPECT_EQ(line.next(t0 + 2s), t0 + 2s + bytes(1));
    // A byte that takes no time still keeps its place behind the others...
    EXPECT_EQ(line.nextInstant(t0), t0 + 2s + bytes(1));
    // ...and a paced byte after it starts from there.
    EXPECT_EQ(line.next(t0), t0 + 2s + bytes(1) + bytes(1));
}

TEST(RequestIntake, pacedRequestIsTakenWhenItsLastByteHasCrossed) {
    const Bytes read = frame(request(4, 'r', 0, 0));
    struct Case {
        const char* name;
        bool paced;
        Clock::duration received; // after t0
    };
    const Case cases[] = {{"paced", true, bytes(17)}, {"instant", false, 0ns}};
    for (const Case& c : cases) {
        RequestIntake intake;
        PacingLateness lateness;
        RequestIntake::Completed done;
        intake.arrive(read.data(), read.size(), t0, c.paced);
        EXPECT_EQ(intake.nextDeadline(), t0 + (c.paced ? bytes(1) : 0ns)) << c.name;
        if (c.paced) {
            EXPECT_FALSE(intake.takeDue(t0 + c.received - 1ns, done, lateness)) << c.name;
            EXPECT_EQ(intake.nextDeadline(), t0 + c.received) << c.name;
        }
        ASSERT_TRUE(intake.takeDue(t0 + c.received, done, lateness)) << c.name;
        EXPECT_EQ(done.received, t0 + c.received) << c.name;
        EXPECT_EQ(done.firstRead, t0) << c.name;
        EXPECT_EQ(done.lastRead, t0) << c.name;
        EXPECT_EQ(intake.reader().header().kind, 4) << c.name;
        EXPECT_EQ(lateness.bytes, c.paced ? 17u : 0u) << c.name;
        EXPECT_FALSE(intake.nextDeadline().has_value()) << c.name;
    }
}

// Two frames read together come out one at a time, the second one request
// later on the line; a frame read in two parts with the line idle between
// them completes one frame time after its second part.
TEST(RequestIntake, framesKeepTheirPlaceOnTheLine) {
    const Bytes one = frame(request(4, 'r', 0, 0));
    Bytes two = one;
    two.insert(two.end(), one.begin(), one.end());
    RequestIntake intake;
    PacingLateness lateness;
    RequestIntake::Completed done;
    intake.arrive(two.data(), two.size(), t0, true);
    ASSERT_TRUE(intake.takeDue(t0 + 1s, done, lateness));
    EXPECT_EQ(done.received, t0 + bytes(17));
    ASSERT_TRUE(intake.takeDue(t0 + 1s, done, lateness));
    EXPECT_EQ(done.received, t0 + bytes(34));
    EXPECT_FALSE(intake.takeDue(t0 + 1s, done, lateness));

    intake.arrive(one.data(), 10, t0 + 2s, true);
    intake.arrive(one.data() + 10, 7, t0 + 3s, true);
    ASSERT_TRUE(intake.takeDue(t0 + 4s, done, lateness));
    EXPECT_EQ(done.firstRead, t0 + 2s);
    EXPECT_EQ(done.lastRead, t0 + 3s);
    EXPECT_EQ(done.received, t0 + 3s + bytes(7));
}

TEST(RequestIntake, stalledFrameIsAbandoned) {
    const Bytes one = frame(request(4, 'r', 0, 0));
    RequestIntake intake;
    PacingLateness lateness;
    RequestIntake::Completed done;
    intake.arrive(one.data(), 10, t0, false);
    EXPECT_FALSE(intake.takeDue(t0, done, lateness));
    EXPECT_EQ(intake.nextDeadline(), t0 + 500ms);
    intake.abandonStalledFrame(t0 + 499ms);
    EXPECT_TRUE(intake.reader().inFrame());
    intake.abandonStalledFrame(t0 + 500ms);
    EXPECT_FALSE(intake.reader().inFrame());
    // The rest of the lost frame is noise; the next whole frame counts.
    intake.arrive(one.data() + 10, 7, t0 + 1s, false);
    intake.arrive(one.data(), one.size(), t0 + 1s, false);
    ASSERT_TRUE(intake.takeDue(t0 + 1s, done, lateness));
    EXPECT_EQ(done.firstRead, t0 + 1s);
    EXPECT_FALSE(intake.takeDue(t0 + 1s, done, lateness));
}

// Each reply starts at its due time or when the reply before it is across,
// whichever is later.
TEST(ReplyQueue, repliesLeaveInOrderEachNoEarlierThanItsDueTime) {
    struct Case {
        Clock::duration due;
        std::size_t size;
        bool paced;
        Clock::duration start;
        Clock::duration end;
    };
    const Case cases[] = {
        {0ms, 20, true, 0ms, bytes(20)},
        {5ms, 20, true, bytes(20), bytes(40)}, // held behind the first, same run
        {100ms, 20, true, 100ms, 100ms + bytes(20)},
        {100ms, 20, false, 100ms + bytes(20), 100ms + bytes(20)}, // unpaced, still behind
        {0ms, 3, true, 100ms + bytes(20), 100ms + bytes(20) + bytes(3)},
        {1s, 5, false, 1s, 1s},
    };
    ReplyQueue queue;
    const Bytes reply(20, 0x11);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ReplyQueue::Placement placed = queue.queue(reply.data(), c.size, t0 + c.due, c.paced);
        EXPECT_EQ(placed.start, t0 + c.start) << i;
        EXPECT_EQ(placed.end, t0 + c.end) << i;
    }
}

// Only due bytes go out, in order; a terminal that takes no more holds the
// rest back until it does, and nothing is lost or reordered.
TEST(ReplyQueue, sendsDueBytesInOrderAndWaitsOutAFullTerminal) {
    Pipe pipe;
    fcntl(pipe.in(), F_SETPIPE_SZ, 4096);
    ReplyQueue queue;
    PacingLateness lateness;
    uint64_t written = 0;
    const auto now = Clock::now();

    Bytes first(10000);
    std::iota(first.begin(), first.end(), uint8_t(0));
    const Bytes second = {0xAB, 0xCD};
    queue.queue(first.data(), first.size(), now - 1s, false);
    queue.queue(second.data(), second.size(), now + 1h, true);

    Bytes out;
    EXPECT_EQ(queue.sendDue(pipe.in(), now, lateness, written), ReplyQueue::Sent::blocked);
    for (int round = 0; round < 10 && out.size() < first.size(); ++round) {
        const Bytes got = pipe.drain();
        out.insert(out.end(), got.begin(), got.end());
        queue.sendDue(pipe.in(), now, lateness, written);
    }
    const Bytes rest = pipe.drain();
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, first);
    EXPECT_EQ(written, first.size());
    EXPECT_EQ(lateness.bytes, 0u) << "unpaced bytes do not count";
    EXPECT_EQ(queue.nextDue(), now + 1h + bytes(1));

    EXPECT_EQ(queue.sendDue(pipe.in(), now + 2h, lateness, written), ReplyQueue::Sent::ok);
    EXPECT_EQ(pipe.drain(), second);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(lateness.bytes, 2u);
}

// An adapter's hold-back timer: the bytes that crossed the line reach the
// program in packets of 62 as each fills, and the rest once the timer has
// passed without a new byte. The line's own placement does not change.
TEST(ReplyQueue, anAdapterHoldsBytesUntilItsPacketFillsOrItsTimerRunsOut) {
    const struct {
        std::chrono::milliseconds hold;
        bool paced;
        std::size_t size;
        // When (after t0) and how many bytes in all have reached the program.
        std::vector<std::pair<Clock::duration, std::size_t>> seen;
    } cases[] = {
        {16ms,
         true,
         150,
         {{bytes(62) - 1us, 0},
          {bytes(62), 62},
          {bytes(124), 124},
          {bytes(150) + 16ms - 1us, 124},
          {bytes(150) + 16ms, 150}}},
        {1ms, true, 40, {{bytes(40), 0}, {bytes(40) + 1ms, 40}}},
        {16ms, false, 130, {{0ms, 124}, {16ms - 1us, 124}, {16ms, 130}}},
        {0ms, true, 10, {{bytes(1), 1}, {bytes(10), 10}}}, // no adapter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hold.count()) + "ms " + std::to_string(c.size));
        Pipe pipe;
        ReplyQueue queue;
        PacingLateness lateness;
        uint64_t written = 0;
        Bytes reply(c.size);
        std::iota(reply.begin(), reply.end(), uint8_t(0));
        const ReplyQueue::Placement placed =
            queue.queue(reply.data(), reply.size(), t0, c.paced, c.hold);
        EXPECT_EQ(placed.end, t0 + (c.paced ? bytes(c.size) : 0ms));
        Bytes out;
        for (const auto& [after, count] : c.seen) {
            EXPECT_EQ(queue.sendDue(pipe.in(), t0 + after, lateness, written),
                      ReplyQueue::Sent::ok);
            const Bytes got = pipe.drain();
            out.insert(out.end(), got.begin(), got.end());
            EXPECT_EQ(out.size(), count) << std::chrono::duration<double>(after).count();
        }
        EXPECT_EQ(out, reply);
    }
}
