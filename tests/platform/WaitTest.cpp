// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Wait.h"
#include "platform/FiberPool.h"

#include <QObject>

#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono;

// Another thread sets the condition without posting any event: the wait
// still ends soon after, not at its deadline.
TEST(Wait, SeesAConditionSetByAnotherThreadBeforeItsDeadline) {
    std::atomic<bool> set{false};
    std::thread other([&] {
        std::this_thread::sleep_for(milliseconds(100));
        set = true;
    });
    const auto start = steady_clock::now();
    EXPECT_TRUE(Wait::forMs([&] { return set.load(); }, 30000));
    other.join();
    EXPECT_LT(steady_clock::now() - start, seconds(10)) << "waited for the deadline";
}

TEST(Wait, GivesUpAtTheDeadlineWithTheConditionsLastValue) {
    EXPECT_FALSE(Wait::forMs([] { return false; }, 50));
    EXPECT_TRUE(Wait::forMs([] { return true; }, 0));
}
// Fibers of one pool wait side by side: each wait parks its own fiber, so
// the one whose condition holds first goes on first, whatever the order
// they began to wait in. Loops nested in one another would end last-in,
// first-out.
TEST(FiberPool, WaitsOfFibersGoOnInTheOrderTheirConditionsHold) {
    FiberPool pool;
    std::array<bool, 3> set{};
    std::vector<int> ended;
    for (int i = 0; i < 3; ++i) {
        pool.start([&, i] {
            EXPECT_TRUE(Wait::forMs([&, i] { return set[i]; }, 60000, Wait::Rechecks::eventsOnly));
            ended.push_back(i);
        });
    }
    // Every fiber runs to its wait.
    pool.step(Wait::Clock::now());
    ASSERT_EQ(pool.active(), 3u);
    for (const int i : {1, 2, 0}) {
        set[i] = true;
        pool.step(Wait::Clock::now() + seconds(60));
    }
    EXPECT_EQ(ended, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(pool.active(), 0u);
}

// A wait in a fiber ends at its deadline with the condition's last value;
// the pool sleeps until then rather than for its own latest point.
TEST(FiberPool, AFibersWaitEndsAtItsDeadline) {
    FiberPool pool;
    bool result = true;
    pool.start([&] { result = Wait::forMs([] { return false; }, 50); });
    const auto start = steady_clock::now();
    for (int steps = 0; pool.active() > 0 && steps < 1000; ++steps)
        pool.step(Wait::Clock::now() + seconds(60));
    EXPECT_EQ(pool.active(), 0u);
    EXPECT_FALSE(result);
    EXPECT_LT(steady_clock::now() - start, seconds(30)) << "slept for the pool's latest point";
}

// Inside a fiber, events are delivered while it waits or stands aside: a
// queued call runs, and a condition another thread sets is seen.
TEST(FiberPool, EventsAndOtherThreadsReachAWaitingFiber) {
    FiberPool pool;
    QObject target;
    bool called = false;
    bool seen = false;
    std::atomic<bool> set{false};
    std::thread other;
    pool.start([&] {
        QMetaObject::invokeMethod(
            &target, [&] { called = true; }, Qt::QueuedConnection);
        Wait::dispatch();
        other = std::thread([&] { set = true; });
        seen = Wait::forMs([&] { return set.load(); }, 60000);
    });
    for (int steps = 0; pool.active() > 0 && steps < 100000; ++steps)
        pool.step(Wait::Clock::now() + seconds(60));
    other.join();
    EXPECT_TRUE(called);
    EXPECT_TRUE(seen);
}

} // namespace
