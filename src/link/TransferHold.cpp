// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransferHold.h"

#include "Poster.h"

// Nested holds share one depth count: the outermost clears an old cancel request and announces the
// transfer if asked to, and its end withdraws the announcement.
TransferHold::TransferHold(TransferHolds& holds, bool announced)
    : holds_(holds), announced_(announced) {
    if (holds_.depth_++ > 0) return;
    holds_.cancelRequested_ = false;
    holds_.announcedActive_ = announced_ && holds_.poster_;
    if (holds_.announcedActive_) holds_.poster_->transferActive(true);
}

TransferHold::~TransferHold() {
    if (--holds_.depth_ > 0) return;
    if (holds_.announcedActive_ && holds_.poster_) holds_.poster_->transferActive(false);
    holds_.announcedActive_ = false;
}
