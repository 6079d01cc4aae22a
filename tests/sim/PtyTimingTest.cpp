// SPDX-License-Identifier: GPL-3.0-or-later
// When the simulated device takes requests and sends replies, on a real
// pseudo-terminal: late replies, pacing in both directions, and the figures
// the device keeps about its own pacing. The exact times are the device's own
// plan (ExchangeTiming); the reader's clock only checks that nothing arrives
// before its planned time.
#include "SimTestSupport.h"
#include "sim/PtyDevice.h"
#include "sim/WireSchedule.h"
#include <gtest/gtest.h>
#include <mutex>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

constexpr auto timingBound = 5s;
constexpr std::size_t requestSize = 17;  // a read: header only
constexpr std::size_t oneByteReply = 20; // header, one data byte, sum, 0x0A

// The device's plan of every exchange, as its thread reports it.
class TimingLog {
  public:
    PtyDevice::TimingObserver observer() {
        return [this](const ExchangeTiming& timing) {
            std::lock_guard lock(mutex_);
            timings_.push_back(timing);
        };
    }
    std::vector<ExchangeTiming> all() {
        std::lock_guard lock(mutex_);
        return timings_;
    }

  private:
    std::mutex mutex_;
    std::vector<ExchangeTiming> timings_;
};

struct Pacing {
    const char* name;
    bool pace;
    bool repliesOnly;
};
const Pacing pacings[] = {
    {"instant", false, false},
    {"replies paced", true, true},
    {"both ways paced", true, false},
};

std::chrono::nanoseconds replyWireTime(const Pacing& pacing, std::size_t bytes) {
    return pacing.pace ? WireSchedule::wireTime(bytes) : 0ns;
}

// The run of back-to-back bytes a reply continues may round one nanosecond
// differently from a run of its own.
void expectNear(ExchangeTiming::TimePoint actual, ExchangeTiming::TimePoint expected,
                const std::string& what) {
    EXPECT_LE(std::chrono::abs(actual - expected), 1ns) << what;
}

} // namespace

// Requests 2 and 3 late by 300 ms: request 3 is taken while the reply to 2
// waits, request 4 (not late itself) while the reply to 3 waits, and the
// replies leave in order, 4 right behind 3. Nothing else changes.
TEST(PtyTiming, lateRepliesLeaveInOrderEachAtItsTime) {
    for (const Pacing& pacing : pacings) {
        SCOPED_TRACE(pacing.name);
        DeviceModel model;
        PtyDevice device(model);
        TimingLog log;
        device.setTimingObserver(log.observer());
        Faults faults;
        faults.pace = pacing.pace;
        faults.paceRepliesOnly = pacing.repliesOnly;
        faults.late = {2, 2, 300};
        device.setFaults(faults);
        std::string error;
        ASSERT_TRUE(device.start("", error)) << error;
        LineClient client(device.slavePath());

        // Each of requests 3 and 4 goes out once the device has taken the one
        // before, so it reaches the line while a late reply is held.
        const auto read = [](uint32_t i) { return frame(request(1, 'r', 0x400 + i, 1)); };
        const auto sendAfterTaken = [&](uint32_t i) {
            ASSERT_TRUE(waitFor([&] { return model.requestCount() == i; }, timingBound));
            ASSERT_TRUE(client.send(read(i)));
        };
        std::vector<TimedPiece> replies;
        ASSERT_TRUE(client.send(read(0)));
        for (const TimedPiece& p : client.readTimed(1, timingBound))
            replies.push_back(p);
        ASSERT_TRUE(client.send(read(1)));
        sendAfterTaken(2);
        sendAfterTaken(3);
        ASSERT_TRUE(waitFor([&] { return model.requestCount() == 4; }, timingBound));
        const auto fourTaken = std::chrono::steady_clock::now();
        for (const TimedPiece& p : client.readTimed(3, timingBound))
            replies.push_back(p);
        ASSERT_TRUE(client.send(read(4)));
        for (const TimedPiece& p : client.readTimed(1, timingBound))
            replies.push_back(p);

        ASSERT_EQ(replies.size(), 5u);
        for (uint32_t i = 0; i < 5; ++i) {
            const Piece& reply = replies[i].piece;
            EXPECT_TRUE(reply.headerSumOk && reply.dataSumOk) << i;
            EXPECT_EQ(reply.header.command, 'a') << i;
            EXPECT_EQ(reply.header.address, 0x400 + i) << "replies out of order";
            EXPECT_EQ(reply.data, model.peek(0x400 + i, 1)) << i;
        }
        EXPECT_EQ(model.requestCount(), 5u);
        EXPECT_EQ(device.replies(), 5);

        const std::vector<ExchangeTiming> t = log.all();
        ASSERT_EQ(t.size(), 5u);
        for (std::size_t k = 0; k < t.size(); ++k) {
            const std::string n = "request " + std::to_string(k + 1);
            EXPECT_EQ(t[k].request, int(k + 1)) << n;
            EXPECT_TRUE(t[k].answered) << n;
            EXPECT_EQ(t[k].replyBytes, oneByteReply) << n;
            const bool late = k == 1 || k == 2;
            EXPECT_EQ(t[k].due, t[k].received + (late ? 300ms : 0ms)) << n;
            const auto lineFree = k == 0 ? t[k].due : std::max(t[k].due, t[k - 1].end);
            EXPECT_EQ(t[k].start, lineFree) << n;
            expectNear(t[k].end, t[k].start + replyWireTime(pacing, oneByteReply), n);
            EXPECT_GE(replies[k].arrived, t[k].end) << n << " arrived before its time";
            if (pacing.pace && !pacing.repliesOnly) {
                EXPECT_GE(t[k].received, t[k].firstRead + WireSchedule::wireTime(requestSize))
                    << n << " taken before it could have crossed the line";
            } else {
                EXPECT_EQ(t[k].received, t[k].lastRead) << n;
            }
        }
        EXPECT_LT(t[2].received, t[1].start) << "request 3 not read while reply 2 waited";
        EXPECT_LT(t[3].received, t[2].start) << "request 4 not read while reply 3 waited";
        EXPECT_LT(fourTaken, t[1].start) << "requests 3 and 4 not taken while reply 2 waited";
        EXPECT_LT(t[3].due, t[2].end) << "request 4 should find reply 3 still held";
        EXPECT_EQ(t[3].start, t[2].end) << "reply 4 should leave right behind reply 3";

        // The device counts the bytes once its write has returned.
        EXPECT_TRUE(waitFor([&] { return device.wireCounts().replyBytes == 5 * oneByteReply; },
                            timingBound));
        const WireCounts wire = device.wireCounts();
        EXPECT_EQ(wire.requestBytes, 5 * requestSize);
        const uint64_t pacedBytes =
            !pacing.pace ? 0 : wire.replyBytes + (pacing.repliesOnly ? 0 : wire.requestBytes);
        EXPECT_EQ(device.pacingLateness().bytes, pacedBytes);
    }
}

// A long paced request is taken only once its last byte has crossed the
// line; the reply then starts at once and takes its own wire time. Instant
// requests are taken as soon as they are read.
TEST(PtyTiming, pacedRequestIsTakenWhenItsLastByteHasCrossed) {
    for (const Pacing& pacing : pacings) {
        SCOPED_TRACE(pacing.name);
        DeviceModel model;
        PtyDevice device(model);
        TimingLog log;
        device.setTimingObserver(log.observer());
        std::mutex takenMutex;
        std::chrono::steady_clock::time_point takenAt;
        device.setObserver([&](const SeenRequest&) {
            std::lock_guard lock(takenMutex);
            takenAt = std::chrono::steady_clock::now();
        });
        Faults faults;
        faults.pace = pacing.pace;
        faults.paceRepliesOnly = pacing.repliesOnly;
        device.setFaults(faults);
        std::string error;
        ASSERT_TRUE(device.start("", error)) << error;
        LineClient client(device.slavePath());

        const Bytes data(1000, 0x5A);
        const Bytes write = frame(request(1, 'w', 0xE200, 1000), data);
        const auto sentAt = std::chrono::steady_clock::now();
        ASSERT_TRUE(client.send(write));
        const std::vector<TimedPiece> replies = client.readTimed(1, timingBound);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].piece.header.command, 'a');
        EXPECT_EQ(model.peek(0xE200, 1000), data);

        const std::vector<ExchangeTiming> t = log.all();
        ASSERT_EQ(t.size(), 1u);
        const std::size_t replySize = requestSize; // a write is answered by a bare header
        EXPECT_EQ(t[0].replyBytes, replySize);
        EXPECT_EQ(t[0].start, t[0].received);
        expectNear(t[0].end, t[0].start + replyWireTime(pacing, replySize), "reply");
        EXPECT_GE(replies[0].arrived, t[0].end);
        std::lock_guard lock(takenMutex);
        EXPECT_GE(takenAt, t[0].received) << "taken before its time";
        if (pacing.pace && !pacing.repliesOnly) {
            EXPECT_GE(t[0].received, t[0].firstRead + WireSchedule::wireTime(write.size()) - 1us);
            EXPECT_GE(takenAt, sentAt + WireSchedule::wireTime(write.size()) - 1us);
        } else {
            EXPECT_EQ(t[0].received, t[0].lastRead);
        }
        EXPECT_TRUE(
            waitFor([&] { return device.wireCounts().replyBytes == replySize; }, timingBound));
        EXPECT_EQ(device.wireCounts().requestBytes, write.size());
    }
}

// The late fault counts requests as received, a silent one too; the other
// faults keep counting replies.
TEST(PtyTiming, lateRepliesCountRequestsNotReplies) {
    DeviceModel model;
    PtyDevice device(model);
    TimingLog log;
    device.setTimingObserver(log.observer());
    Faults faults;
    faults.silent = true;
    faults.late = {2, 1, 200};
    device.setFaults(faults);
    std::string error;
    ASSERT_TRUE(device.start("", error)) << error;
    LineClient client(device.slavePath());
    ASSERT_TRUE(client.send(frame(request(4, 'r', 0, 0))));
    ASSERT_TRUE(waitFor([&] { return model.requestCount() == 1; }, timingBound));
    faults.silent = false;
    device.setFaults(faults);
    ASSERT_TRUE(client.send(frame(request(4, 'r', 0, 0))));
    ASSERT_TRUE(client.send(frame(request(4, 'r', 0, 0))));
    EXPECT_EQ(client.readTimed(2, timingBound).size(), 2u);

    const std::vector<ExchangeTiming> t = log.all();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_FALSE(t[0].answered);
    EXPECT_EQ(t[1].due - t[1].received, 200ms); // the second request received
    EXPECT_EQ(t[2].due, t[2].received);
    EXPECT_EQ(device.replies(), 2);
}
