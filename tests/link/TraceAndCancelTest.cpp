// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceLink.h"
#include "link/LinkTrace.h"
#include "support/SimPort.h"
#include "support/TestLink.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records what the link hands to a trace, with the secret bytes replaced by '*'.
struct RecordingTrace : LinkTrace {
    // Keeps what a DeviceLink reports to its trace, so the tests can compare the bytes of real
    // transfers with a simulated device. The fixture opens the port and then attaches the trace.
    // Further tests cancel transfers, from a progress call or before any transfer runs, and check
    // how far the next one gets.
    void transferStarted(const DeviceRequest& request, bool serial) override {
        started.push_back({request.kind, serial});
    }
    void bytes(Direction direction, const uint8_t* data, std::size_t count,
               const bool* secret) override {
        std::string& out = seen[static_cast<int>(direction)];
        // A null secret means that nothing in this piece is masked.
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(secret && secret[i] ? '*' : static_cast<char>(data[i]));
    }
    std::vector<std::pair<uint8_t, bool>> started;
    std::string seen[4];
};

DeviceRequest memoryRead(uint32_t address, uint32_t length, std::array<uint8_t, 4> password) {
    DeviceRequest r;
    r.password = password;
    r.kind = RequestKind::memory;
    r.address = address;
    r.length = length;
    return r;
}

class LinkHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.started());
        ASSERT_EQ(sim.open(test.link), 0);
        test.link.setTrace(&trace);
    }
    // trace is declared after test and so destroyed first; the link has to let go of it before
    // that.
    void TearDown() override { test.link.setTrace(nullptr); }
    SimPort sim{3};
    TestLink test;
    RecordingTrace trace;
};

TEST_F(LinkHooks, TheTraceSeesBothDirectionsWithThePasswordsMasked) {
    SerialExchange& exchange = test.link.exchange();
    ASSERT_TRUE(exchange.transferBlock(memoryRead(0x400, 16, {'0', '9', '5', '8'}), false, 0, 256));
    ASSERT_EQ(trace.started.size(), 1u);
    EXPECT_EQ(trace.started[0], std::make_pair(RequestKind::memory, true));
    // References, not copies: sent also shows what the password change further down adds.
    const std::string& sent = trace.seen[static_cast<int>(LinkTrace::Direction::toDevice)];
    const std::string& came = trace.seen[static_cast<int>(LinkTrace::Direction::fromDevice)];
    ASSERT_EQ(sent.size(), 17u);
    EXPECT_EQ(sent.substr(0, 6), std::string("\xAA****\x01", 6));
    // The header's 17 bytes, 16 of data, then the data sum and line feed: 35 in all.
    ASSERT_EQ(came.size(), 17u + 16u + 2u);
    EXPECT_EQ(came.substr(0, 6), std::string("\xAA****\x01", 6));
    EXPECT_EQ(came.find("0958"), std::string::npos);
    EXPECT_EQ(sent.find("0958"), std::string::npos);

    // A password change carries the new password as data: masked too.
    DeviceRequest change;
    change.password = {'0', '9', '5', '8'};
    change.kind = RequestKind::newPassword;
    change.address = 0x80;
    change.length = 5;
    change.command = 'w';
    // Five bytes are the four digits and the string's closing 0, matching the length of 5.
    std::copy_n("4321", 5, test.link.transferBuffer());
    // The result is not looked at, since only the bytes sent matter here.
    exchange.waitReply(change, 5, 0);
    EXPECT_EQ(sent.find("4321"), std::string::npos);
    EXPECT_NE(sent.find("****"), std::string::npos);
}

// A cancel asked for while a chunk is in flight stops the transfer after it.
struct CancellingPoster : RecordingPoster {
    void transferProgress(uint32_t done, uint32_t total) override {
        RecordingPoster::transferProgress(done, total);
        // The cancel is asked for from inside the progress call, while transferBlock is still
        // running.
        if (done == cancelAt) link->cancelTransfer();
    }
    DeviceLink* link = nullptr;
    uint32_t cancelAt = 0;
};

TEST_F(LinkHooks, ACancelledTransferStopsAfterTheChunkInFlight) {
    CancellingPoster poster;
    poster.link = &test.link;
    // With chunks of 256 bytes, 512 is reached after the second one. The transfer then has to end
    // with two requests made and no third.
    poster.cancelAt = 512;
    test.link.setPoster(&poster);
    SerialExchange& exchange = test.link.exchange();
    EXPECT_FALSE(
        exchange.transferBlock(memoryRead(0x800, 0x8800, {'0', '9', '5', '8'}), false, 0, 256));
    EXPECT_TRUE(exchange.lastCancelled());
    EXPECT_EQ(exchange.lastDone(), 512u);
    EXPECT_EQ(sim.model.requestCount(), 2u);

    // The next transfer runs whole: a cancel belongs to the transfer it was asked for.
    poster.cancelAt = 0;
    // This transfer passes 512 as well, so cancelAt had to change first or it would be cancelled
    // too.
    EXPECT_TRUE(
        exchange.transferBlock(memoryRead(0x800, 1024, {'0', '9', '5', '8'}), false, 0, 256));
    EXPECT_FALSE(exchange.lastCancelled());
    // poster is local to this test and ends before the fixture's link, so the link gets its former
    // poster back.
    test.link.setPoster(&test.poster);
}

TEST_F(LinkHooks, ACancelWithNoTransferRunningIsForgotten) {
    test.link.cancelTransfer();
    // A cancel left standing would stop this transfer before its 1024 bytes were read.
    EXPECT_TRUE(test.link.exchange().transferBlock(memoryRead(0x800, 1024, {'0', '9', '5', '8'}),
                                                   false, 0, 256));
}

} // namespace
