// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimedBytes.h"
#include <algorithm>

// Adds at the tail and removes from the head by moving indexes modulo the capacity, without
// shifting any entries.
bool TimedBytes::push(const Entry& entry) {
    if (room() == 0) return false;
    entries_[(head_ + size_) % entries_.size()] = entry;
    ++size_;
    return true;
}

void TimedBytes::pop(std::size_t count) {
    count = std::min(count, size_);
    head_ = (head_ + count) % entries_.size();
    size_ -= count;
}
