// SPDX-License-Identifier: GPL-3.0-or-later
#include "RxRing.h"

// A slot is filled before the release store of the write index publishes it, and one slot stays
// unused, so equal indices mean empty and the ring holds at most 16383 bytes.
bool RxRing::append(uint8_t byte) {
    const uint32_t write = writeIndex_.load(std::memory_order_relaxed);
    const uint32_t next = (write + 1) % size;
    if (next == readIndex_.load(std::memory_order_acquire)) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    slots_[write] = byte;
    writeIndex_.store(next, std::memory_order_release);
    return true;
}

void RxRing::reset() {
    resetAt(0);
}

void RxRing::resetAt(uint32_t index) {
    writeIndex_.store(index % size, std::memory_order_release);
    readIndex_.store(index % size, std::memory_order_release);
    dropped_.store(0, std::memory_order_relaxed);
}
