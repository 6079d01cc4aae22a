// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Timing.h"

#include <algorithm>

// Builds scaled waits and turns them into deadlines, each taken from the moment of the call and
// capped by end.
Timing Timing::scaled(Ms replyWait, Ms receiveWait, Ms pollPeriod, Ms connectTimeout) {
    Timing timing;
    timing.replyWait = replyWait;
    timing.receiveWait = receiveWait;
    timing.pollPeriod = pollPeriod;
    timing.pollOnClockSecond = false;
    timing.connectTimeout = connectTimeout;
    return timing;
}

Wait::Clock::time_point Timing::replyDeadline() const {
    if (replyWait.count() > 0) return std::min(end, Wait::Clock::now() + replyWait);
    // With 2 changes, a request sent 0.3 s into a second is awaited for 1.7 s, unless end comes
    // sooner.
    return std::min(end, Wait::afterSecondChanges(replySecondChanges));
}

Wait::Clock::time_point Timing::receiveDeadline() const {
    if (receiveWait.count() > 0) return std::min(end, Wait::Clock::now() + receiveWait);
    return std::min(end, Wait::afterSecondChanges(receiveSecondChanges));
}
