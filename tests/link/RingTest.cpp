// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/RxRing.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Checks that an RxRing hands bytes to drain in the order append took them: across the wrap, after
// refusing bytes when full, and with one thread appending while another drains. resetAt picks the
// starting place, so a test can reach the wrap with few bytes.
std::vector<uint8_t> drainAll(RxRing& ring) {
    std::vector<uint8_t> out;
    ring.drain([&out](uint8_t b) { out.push_back(b); });
    return out;
}

TEST(RxRingTest, DeliversInArrivalOrderAcrossTheWrap) {
    auto ring = std::make_unique<RxRing>();
    // Bytes 1 to 3 take the last three places and 4 to 8 continue from place 0.
    ring->resetAt(RxRing::size - 3);
    for (uint8_t b = 1; b <= 8; ++b)
        ASSERT_TRUE(ring->append(b));
    EXPECT_EQ(drainAll(*ring), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(ring->empty());
}

TEST(RxRingTest, FullRingDropsNewBytesAndKeepsUnparsedOnes) {
    auto ring = std::make_unique<RxRing>();
    ring->resetAt(100);
    // The ring is full at size - 1 bytes, one fewer than its places.
    for (uint32_t i = 0; i < RxRing::size - 1; ++i)
        ASSERT_TRUE(ring->append(static_cast<uint8_t>(i))) << i;
    EXPECT_FALSE(ring->append(0xEE));
    EXPECT_FALSE(ring->append(0xEF));
    EXPECT_EQ(ring->dropped(), 2u);
    const auto out = drainAll(*ring);
    ASSERT_EQ(out.size(), RxRing::size - 1);
    for (uint32_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], static_cast<uint8_t>(i)) << i;
    EXPECT_TRUE(ring->append(0x42)) << "room again after the drain";
}

TEST(RxRingTest, ProducerThreadAndConsumerAgree) {
    auto ring = std::make_unique<RxRing>();
    constexpr int count = 200000;
    std::vector<uint8_t> got;
    std::thread producer([&] {
        // i advances only when append succeeds, so a refused byte is offered again and the
        // consumer's loop reaches its count.
        for (int i = 0; i < count;)
            if (ring->append(static_cast<uint8_t>(i * 7))) ++i;
    });
    while (got.size() < static_cast<std::size_t>(count))
        ring->drain([&got](uint8_t b) { got.push_back(b); });
    // Joined before the asserts, which may return early; destroying a joinable thread ends the
    // program.
    producer.join();
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(got[i], static_cast<uint8_t>(i * 7)) << i;
}

} // namespace
