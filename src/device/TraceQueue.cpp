// SPDX-License-Identifier: GPL-3.0-or-later
#include "TraceQueue.h"

TraceQueue::TraceQueue(std::size_t capacity)
    : capacity_(capacity > 0 ? capacity : 1), slots_(new TraceRecord[capacity_]) {}

bool TraceQueue::push(const TraceRecord& record) {
    const uint64_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= capacity_) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    slots_[head % capacity_] = record;
    head_.store(head + 1, std::memory_order_release);
    return true;
}

void TraceQueue::notify() {
    signal_.fetch_add(1, std::memory_order_release);
    signal_.notify_one();
}

void TraceQueue::close() {
    closed_.store(true, std::memory_order_release);
    notify();
}

bool TraceQueue::pop(TraceRecord& record) {
    const uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    record = slots_[tail % capacity_];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

bool TraceQueue::waitForRecords() {
    for (;;) {
        // The signal is read before the indices, so a push after this look
        // changes it and the wait below returns at once.
        const uint32_t seen = signal_.load(std::memory_order_acquire);
        if (tail_.load(std::memory_order_relaxed) != head_.load(std::memory_order_acquire))
            return true;
        // Closed after the last push: a record that came just before counts.
        if (closed_.load(std::memory_order_acquire))
            return tail_.load(std::memory_order_relaxed) != head_.load(std::memory_order_acquire);
        signal_.wait(seen, std::memory_order_acquire);
    }
}
