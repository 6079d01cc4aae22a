// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Frame.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

// Builds one write frame in a byte array and checks its layout: a 15-byte header with address and
// length low byte first, its sum and a line feed, then the data with a sum and line feed of their
// own.
TEST(FrameTest, HeaderAndDataSumsCoverTheirOwnBytes) {
    DeviceRequest r;
    r.password = {'0', '9', '5', '8'};
    r.kind = 1;
    r.address = 0x400;
    r.length = 3;
    r.command = 'w';
    const uint8_t data[3] = {0xF0, 0x20, 0x01};
    uint8_t out[32];
    const std::size_t size = Frame::build(r, data, 3, out);
    const std::vector<uint8_t> expected = {0xAA, '0', '9', '5', '8', 1, 0x00, 0x04,
                                           0,    0,   3,   0,   0,   0, 'w'};
    ASSERT_EQ(size, 22u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 15), expected);
    // The header bytes add up to 511, stored as 0xFF: just the low eight bits are kept.
    EXPECT_EQ(out[15], static_cast<uint8_t>(std::accumulate(expected.begin(), expected.end(), 0)));
    EXPECT_EQ(out[16], 0x0A);
    EXPECT_EQ(out[20], static_cast<uint8_t>(0xF0 + 0x20 + 0x01));
    EXPECT_EQ(out[21], 0x0A);
    EXPECT_EQ(Frame::build(r, data, 3, out, Frame::Ending::server), 23u);
    EXPECT_EQ(out[22], 0x0D);
    // Without data the frame stops after the header's line feed.
    EXPECT_EQ(Frame::build(r, nullptr, 0, out), 17u);
}

} // namespace
