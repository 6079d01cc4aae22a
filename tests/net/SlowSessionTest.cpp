// SPDX-License-Identifier: GPL-3.0-or-later
// Sessions whose point is a real time bound: each takes 10 s to a minute.
#include "RelayRig.h"

#include <chrono>

namespace {
using Counts = std::array<int, relayCommandCount>; // rd, cl, sz, st, dr
using std::chrono::seconds;
using std::chrono::steady_clock;
} // namespace

TEST_F(RelayRig, AnswerThatNeverComesEndsTheExchangeAfterTenSeconds) {
    RelayFaults faults;
    faults.holdOn = commandBit(RelayCommand::rd);
    setFaults(faults);

    const auto start = steady_clock::now();
    EXPECT_EQ(run(request(RequestKind::firmware, 'r', 0, 0), 0, std::nullopt),
              RelaySession::unreachable);
    const auto elapsed = steady_clock::now() - start;

    EXPECT_GE(elapsed, seconds(9));
    EXPECT_LE(elapsed, seconds(12));
    EXPECT_TRUE(shown(212));
    EXPECT_TRUE(relayIdle()) << "the held connection was not closed";
}
