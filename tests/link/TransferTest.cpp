// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceLink.h"
#include "link/Frame.h"
#include "link/LinkTrace.h"
#include "platform/Wait.h"
#include "support/SimPort.h"
#include "support/TestLink.h"

#include <QCoreApplication>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>

namespace {

using namespace std::chrono;

// Drives block transfers and port handling against a simulated serial device and checks which
// requests reached it, what landed in the buffer and how the waits behaved. The transfer fixtures
// open the link on the simulated port first, then the tests call transferBlock or waitReply and
// read the device model's request list, which adds up over a test. The port tests work one layer
// lower, on a SerialLink: open, start the receiver, close. Where a test claims that waiting
// sleeps, it compares the CPU time of the whole process with the time elapsed.
DeviceRequest request(uint8_t kind, uint8_t command, uint32_t address, uint32_t length,
                      std::array<uint8_t, 4> password = {'0', '9', '5', '8'}) {
    DeviceRequest r;
    r.password = password;
    r.kind = kind;
    r.address = address;
    r.length = length;
    r.command = command;
    return r;
}

// Adds user and system time of the whole process, so work done on a receiver thread counts as
// well. The microsecond parts are summed before the division: 1 s of user time and 250000 µs of
// system time give 1.25.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class TransferTest : public ::testing::Test {
  protected:
    explicit TransferTest(const Timing& timing = Timing::standard())
        : test(Edition::czech(), timing) {}
    // A fatal failure here keeps the test body from running, so the tests can rely on an open
    // link.
    void SetUp() override {
        ASSERT_TRUE(sim.started());
        ASSERT_EQ(sim.open(test.link), 0);
    }
    // Declared before the link, so the simulated port is there first and is destroyed last.
    SimPort sim{3};
    TestLink test;
    // These references point into test and must stay declared after it, since members are
    // initialised in order of declaration.
    SerialExchange& link = test.link.exchange();
    RecordingPoster& poster = test.poster;
    TransferBuffer& shared = test.link.buffer();
};

// Devices that never answer or hang up: every wait is short, the counts are what matter.
class QuickTransferTest : public TransferTest {
  protected:
    QuickTransferTest() : TransferTest(quickTiming()) {}
};

TEST_F(TransferTest, ReadsALargeBlockChunkByChunkIntoPlace) {
    // Taken from the device's memory before the transfer, as the yardstick for the buffer. 0x8800
    // is 34816 bytes, which in chunks of 256 makes 136 requests.
    const auto expected = sim.model.peek(0x800, 0x8800);
    shared.bytes.fill(0);
    ASSERT_TRUE(link.transferBlock(request(1, 'r', 0x800, 0x8800), false, 0, 256));
    const auto seen = sim.model.requests();
    ASSERT_EQ(seen.size(), 136u);
    for (std::size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].header.address, 0x800 + 256 * k) << k;
        EXPECT_EQ(seen[k].header.length, 256u) << k;
        EXPECT_TRUE(seen[k].data.empty()) << k;
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shared.bytes.begin()));
    ASSERT_EQ(poster.progress.size(), 136u);
    // The last progress report has the count done equal to the total.
    EXPECT_EQ(poster.progress.back(), std::make_pair(uint32_t(0x8800), uint32_t(0x8800)));
}

TEST_F(TransferTest, WritesInChunksOf128WithTheirOwnSums) {
    // Neighbouring bytes differ by 3 and the two chunk starts differ too, so a chunk stored at the
    // wrong place would show.
    for (int i = 0; i < 200; ++i)
        shared.bytes[i] = static_cast<uint8_t>(i * 3 + 1);
    ASSERT_TRUE(link.transferBlock(request(1, 'w', 1024, 200), true, 0, 128));
    const auto seen = sim.model.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].header.address, 1024u);
    EXPECT_EQ(seen[0].data.size(), 128u);
    // 200 bytes split into 128 and 72, so the second chunk starts at 1024 + 128 = 1152.
    EXPECT_EQ(seen[1].header.address, 1152u);
    EXPECT_EQ(seen[1].header.length, 72u);
    EXPECT_EQ(seen[1].data.size(), 72u);
    const auto stored = sim.model.peek(1024, 200);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(stored[i], static_cast<uint8_t>(i * 3 + 1)) << i;
}

TEST_F(TransferTest, ZeroLengthReadSendsOneFrameAndWriteSendsNothing) {
    shared.bytes.fill(0xEE);
    ASSERT_TRUE(link.transferBlock(request(4, 'r', 0, 0), false, 0, 256));
    EXPECT_EQ(sim.model.requestCount(), 1u);
    EXPECT_NE(shared.bytes[0], 0xEE) << "the firmware text lands at the start";
    ASSERT_TRUE(link.transferBlock(request(1, 'w', 1024, 0), true, 0, 128));
    // Still the one request of the read above, because the count runs on through the test.
    EXPECT_EQ(sim.model.requestCount(), 1u);
}

TEST_F(TransferTest, RefusedReplyCountsAsAnswered) {
    ASSERT_TRUE(
        link.transferBlock(request(1, 'r', 0x400, 200, {'1', '1', '1', '1'}), false, 0, 256));
    // The wrong password comes back as status 'h'. That is a reply like any other, so the transfer
    // returns true and the request is not sent again.
    EXPECT_EQ(link.replyStatus(), 'h');
    EXPECT_EQ(sim.model.requestCount(), 1u);
}

TEST_F(QuickTransferTest, SilentDeviceGetsElevenSendsAndProbeModeOne) {
    Faults silent;
    silent.silent = true;
    sim.device.setFaults(silent);
    const auto start = steady_clock::now();
    const double cpuBefore = cpuSeconds();
    // In probe mode a silent device gets a single send. The normal transfer that follows adds
    // eleven, which makes the 12 below.
    link.setProbeMode(true);
    EXPECT_FALSE(link.transferBlock(request(4, 'r', 0, 0), false, 0, 256));
    link.setProbeMode(false);
    EXPECT_EQ(sim.model.requestCount(), 1u);
    EXPECT_FALSE(link.transferBlock(request(4, 'r', 0, 0), false, 0, 256));
    EXPECT_EQ(sim.model.requestCount(), 12u);
    const double elapsed = duration<double>(steady_clock::now() - start).count();
    EXPECT_LT((cpuSeconds() - cpuBefore) / elapsed, 0.05) << "waiting must not spin";
}

TEST_F(TransferTest, AnUnansweredRequestWaitsOneToTwoSeconds) {
    Faults silent;
    silent.silent = true;
    sim.device.setFaults(silent);
    const auto start = steady_clock::now();
    EXPECT_FALSE(link.waitReply(request(4, 'r', 0, 0), 0, 0));
    const double elapsed = duration<double>(steady_clock::now() - start).count();
    EXPECT_GE(elapsed, 1.0);
    // The half second on top leaves room for a slow scheduler.
    EXPECT_LE(elapsed, 2.0 + 0.5);
}

TEST_F(TransferTest, ReplyInTheSecondSecondStillCounts) {
    // Start just after a change of the seconds field: the wait then lasts
    // almost two seconds, and a reply 1.5 s later comes after the first change.
    Faults slow;
    slow.delayMs = 1500;
    sim.device.setFaults(slow);
    // The limit of 1500 ms is longer than one second, so the first 100 ms of some second fall
    // within the wait. At 12.040 s, for example, the difference is 40 ms and the test goes on.
    ASSERT_TRUE(Wait::forMs(
        [] {
            const auto now = system_clock::now();
            return now - floor<seconds>(now) < milliseconds(100);
        },
        1500));
    EXPECT_TRUE(link.waitReply(request(4, 'r', 0, 0), 0, 0));
    EXPECT_EQ(sim.model.requestCount(), 1u);
}

// Counts the frames the link sends, by address: the sends of a dead line
// never reach the device.
struct SendCount : LinkTrace {
    void transferStarted(const DeviceRequest&, bool) override {}
    void bytes(Direction direction, const uint8_t* data, std::size_t count, const bool*) override {
        // Shorter pieces are passed over because parseHeader needs a whole header to read the
        // address from.
        if (direction == Direction::toDevice && count >= Frame::headerSize)
            ++sends[Frame::parseHeader(data).address];
    }
    std::map<uint32_t, int> sends;
};

TEST_F(QuickTransferTest, HangUpMidTransferFailsAfterRetriesWithoutSpinning) {
    // After the reply to the third chunk, whenever it comes: a reply later
    // than the short wait makes the link send a chunk again, as it should.
    Faults hangUp;
    RequestRule thirdChunk;
    // 0x800 + 512 = 0xA00 is the address of the third chunk. With both ends equal, the rule
    // matches this one address.
    thirdChunk.from = thirdChunk.to = 0x800 + 2 * 256;
    hangUp.hangUpAfterReplyTo = thirdChunk;
    sim.device.setFaults(hangUp);
    SendCount sent;
    link.setTrace(&sent);
    const auto start = steady_clock::now();
    const double cpuBefore = cpuSeconds();
    EXPECT_FALSE(link.transferBlock(request(1, 'r', 0x800, 256 * 6), false, 0, 256));
    const double elapsed = duration<double>(steady_clock::now() - start).count();
    // The link outlives the local trace, so it has to let go of the pointer before the test
    // returns.
    link.setTrace(nullptr);
    EXPECT_TRUE(sim.device.hungUp());
    EXPECT_EQ(sent.sends[0x800 + 3 * 256], 11) << "the fourth chunk is tried 11 times";
    // Asked with count, because operator[] would insert an entry for the address it looks up.
    EXPECT_EQ(sent.sends.count(0x800 + 4 * 256), 0u) << "nothing after the failed chunk";
    EXPECT_LT((cpuSeconds() - cpuBefore) / elapsed, 0.05)
        << "a dead line must not make anything spin";
}

class PortTest : public ::testing::Test {
  protected:
    SerialLink port{testPortPath};
};

TEST_F(PortTest, OpenResultsForIndexesOutOfRangeAndMissingPorts) {
    mapPort(7, "/nonexistent/tty-for-test");
    EXPECT_EQ(port.openPort(256), 1);
    // Indexes count from 0 and port numbers from 1: index 6 is the port 7 mapped above. Result 1
    // means the index is out of range, 2 that the port could not be opened.
    EXPECT_EQ(port.openPort(6), 2);
    EXPECT_FALSE(port.portOpen());
    port.startReceiver();
    EXPECT_FALSE(port.receiverRunning()) << "no receive thread for a missing port";
}

TEST_F(PortTest, IndexOutOfRangeLeavesTheOpenPortAsItWas) {
    SimPort sim{1};
    ASSERT_EQ(port.openPort(0), 0);
    // A bad index is turned down before the open port is touched, so index 0 stays open.
    EXPECT_EQ(port.openPort(256), 1);
    EXPECT_TRUE(port.portOpen());
    EXPECT_EQ(port.openIndex(), 0);
}

TEST_F(PortTest, ClosePortEndsAWaitingReceiver) {
    SimPort sim{2};
    ASSERT_EQ(port.openPort(1), 0);
    port.startReceiver();
    ASSERT_TRUE(port.receiverRunning());
    // The line is silent, so the receiver has nothing to read and closePort itself must end it.
    port.closePort();
    EXPECT_FALSE(port.receiverRunning());
    EXPECT_FALSE(port.portOpen());
}

TEST_F(PortTest, AQuietLineKeepsTheReceiverParkedAndItTakesWhatComesLater) {
    SimPort sim{4};
    ASSERT_EQ(port.openPort(3), 0);
    ReplyParser parser;
    port.setReceiveWake([] { Wait::wakeUp(); });
    port.startReceiver();
    ASSERT_TRUE(port.receiverRunning());
    // The condition waited for is that the receiver stops, so running into the time limit is the
    // good outcome.
    EXPECT_FALSE(Wait::forMs([this] { return !port.receiverRunning(); }, 500))
        << "the receiver stays through half a second of silence";
    EXPECT_EQ(port.receiveWakeups(), 0u) << "and sleeps through it";
    std::vector<uint8_t> frame(Frame::headerSize);
    Frame::build(request(4, 'r', 0, 0), nullptr, 0, frame.data());
    port.writePort(frame.data(), frame.size());
    ASSERT_TRUE(Wait::forMs(
        [&] {
            // The parser gets its bytes here, on the test's own thread, each time the condition is
            // checked.
            port.drainInto(parser);
            return parser.completed() == 1;
        },
        10000));
    EXPECT_LE(port.receiveWakeups(), 2u) << "one wake-up for the reply, not one per byte";
    port.closePort();
    EXPECT_FALSE(port.receiverRunning());
    port.setReceiveWake({});
}

} // namespace
