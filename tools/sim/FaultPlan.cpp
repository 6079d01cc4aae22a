// SPDX-License-Identifier: GPL-3.0-or-later
#include "Faults.h"

namespace {
// Zero or less switches the fault off; with 3 it strikes at counts 3, 6 and 9.
bool isNth(int count, int every) {
    return every > 0 && count % every == 0;
}
} // namespace

ReplyFate FaultPlan::next(Faults& faults, const DeviceRequest& request) {
    ++requests_;
    ReplyFate fate;
    // Asked before the silent check, so a stop works on a silent device too.
    fate.stopFirst = faults.stopAt && faults.stopAt->take(request);
    if (faults.silent) {
        fate.answer = false;
        return fate;
    }
    // Counts only requests that get this far; silent ones raise requests_ alone.
    ++replies_;
    fate.drop = isNth(replies_, faults.dropEvery);
    fate.corrupt = isNth(replies_, faults.corruptEvery);
    fate.hangUpAfter = (faults.hangUpAfter > 0 && replies_ >= faults.hangUpAfter) ||
                       (faults.hangUpAfterReplyTo && faults.hangUpAfterReplyTo->take(request));
    fate.delayMs = faults.delayMs + (faults.late.covers(requests_) ? faults.late.ms : 0);
    // Only the first matching rule adds its delay, on top of those above.
    for (LateRule& late : faults.lateTo) {
        if (late.requests.take(request)) {
            fate.delayMs += late.ms;
            break;
        }
    }
    return fate;
}
