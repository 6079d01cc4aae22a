#include "TransferHold.h"

#include "Poster.h"

TransferHold::TransferHold(TransferHolds& holds) : holds_(holds) {
    if (holds_.depth_++ > 0) return;
    holds_.cancelRequested_ = false;
    if (holds_.poster_) holds_.poster_->transferActive(true);
}

TransferHold::~TransferHold() {
    if (--holds_.depth_ == 0 && holds_.poster_) holds_.poster_->transferActive(false);
}
