// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/ZeroPages.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Received bytes not yet parsed: one producer (the receive thread), one
// consumer (the window thread's tick). Each index is written by one thread
// only and published already wrapped.
class RxRing {
  public:
    static constexpr uint32_t size = 16384;

    // Producer. A full ring drops the new byte: unparsed bytes are never
    // overwritten, and the frame that loses a byte fails its sum and is retried.
    bool append(uint8_t byte);
    // Consumer: hands every waiting byte to sink, in arrival order.
    template <typename Sink> void drain(Sink&& sink) {
        uint32_t read = readIndex_.load(std::memory_order_relaxed);
        const uint32_t write = writeIndex_.load(std::memory_order_acquire);
        while (read != write) {
            sink(slots_[read]);
            read = (read + 1) % size;
            readIndex_.store(read, std::memory_order_release);
        }
    }
    bool empty() const {
        return readIndex_.load(std::memory_order_acquire) ==
               writeIndex_.load(std::memory_order_acquire);
    }
    uint32_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
    // Both indices to 0; only while no receive thread runs.
    void reset();
    // For tests that need to start at a given place in the ring.
    void resetAt(uint32_t index);

  private:
    ZeroPages<uint8_t, size> slots_;
    std::atomic<uint32_t> writeIndex_{0};
    std::atomic<uint32_t> readIndex_{0};
    std::atomic<uint32_t> dropped_{0};
};
