// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Wait.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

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
} // namespace
