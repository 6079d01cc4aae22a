// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TickClock.h"
#include "platform/Wait.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {
using namespace std::chrono;

// A clock of 2 ms ticks whose owner counts ticks only while `counting` is set
// and has work of its own every 20th tick.
struct Owner {
    Owner() : clock(milliseconds(2), hooks()) {}
    TickClock::Hooks hooks() {
        return {[this] {
                    ++worked;
                    if (++sinceWork >= 20) sinceWork = 0;
                },
                [this] { return counting; },
                [this](unsigned ticks) {
                    skipped += ticks;
                    sinceWork += ticks;
                },
                [this] { return 20 - sinceWork; }};
    }
    unsigned total() const { return worked + skipped; }
    bool counting = false;
    unsigned worked = 0;
    unsigned skipped = 0;
    unsigned sinceWork = 0;
    TickClock clock;
};

TEST(TickClock, SleepsWhileNothingCountsAndKeepsEveryCount) {
    Owner owner;
    const auto start = steady_clock::now();
    owner.clock.start();
    // The owner's own work still comes, asleep: five of its ticks within the
    // bound. A busy machine wakes the clock late, and the late ticks are
    // counted as skipped, so only the share of working ticks has an upper bound.
    ASSERT_TRUE(Wait::forMs([&] { return owner.worked >= 5; }, 10000));
    const double ticks = duration<double>(steady_clock::now() - start) / milliseconds(2);
    EXPECT_TRUE(owner.clock.sleeping());
    EXPECT_LE(owner.worked, owner.total() / 20 + 2) << "about one working tick in twenty";
    EXPECT_LE(owner.total(), ticks + 1) << "no tick counted that did not pass";
}

TEST(TickClock, WakesToTickEveryPeriodWhileSomethingCounts) {
    Owner owner;
    owner.clock.start();
    ASSERT_TRUE(Wait::forMs([&] { return owner.clock.sleeping(); }, 10000));
    const unsigned before = owner.worked;
    owner.counting = true;
    owner.clock.wake();
    ASSERT_TRUE(Wait::forMs([&] { return owner.worked >= before + 30; }, 10000));
    EXPECT_FALSE(owner.clock.sleeping());
    owner.counting = false;
    ASSERT_TRUE(Wait::forMs([&] { return owner.clock.sleeping(); }, 10000));
    owner.clock.stop();
    EXPECT_FALSE(owner.clock.running());
}
} // namespace
