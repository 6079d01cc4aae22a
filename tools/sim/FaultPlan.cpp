#include "Faults.h"

namespace {
bool isNth(int count, int every) {
    return every > 0 && count % every == 0;
}
} // namespace

ReplyFate FaultPlan::next(const Faults& faults) {
    ++replies_;
    ReplyFate fate;
    fate.drop = isNth(replies_, faults.dropEvery);
    fate.corrupt = isNth(replies_, faults.corruptEvery);
    fate.hangUpAfter = faults.hangUpAfter > 0 && replies_ >= faults.hangUpAfter;
    return fate;
}
