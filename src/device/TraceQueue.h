// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/LinkTrace.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// One entry of the support trace: the start of a transfer, or up to 16 bytes
// that went one way. Filled on the window thread, turned into text by the
// trace's writer. It never holds a password: a transfer keeps only the
// request's kind, command, address and length, and password bytes are
// flagged so the writer masks them.
struct TraceRecord {
    static constexpr std::size_t lineBytes = 16;
    enum class Kind : uint8_t { transfer, bytes };

    Kind kind = Kind::bytes;
    LinkTrace::Direction direction = LinkTrace::Direction::toDevice;
    bool serial = false; // transfer: the serial path, else the relay server
    uint8_t count = 0;   // bytes: how many of data are used
    uint16_t secret = 0; // bytes: bit i set when data[i] carries a password
    int64_t timeMs = 0;  // wall clock, milliseconds since the epoch
    uint8_t requestKind = 0;
    uint8_t command = 0;
    uint32_t address = 0;
    uint32_t length = 0;
    std::array<uint8_t, lineBytes> data{};
};

// The bounded queue between the window thread, which adds records and must
// never wait, and the writer thread, which takes them: one producer, one
// consumer, no lock. A record that finds the queue full is dropped and
// counted.
class TraceQueue {
  public:
    explicit TraceQueue(std::size_t capacity);

    // Producer. False (and counted) when the queue is full.
    bool push(const TraceRecord& record);
    // Producer: wakes the consumer after one or more pushes.
    void notify();
    // Producer: no more records will come; the consumer drains and stops.
    void close();

    // Consumer. False when the queue is empty.
    bool pop(TraceRecord& record);
    // Consumer: waits until a record is there (true) or the queue is closed
    // and empty (false).
    bool waitForRecords();

    uint64_t pushed() const { return head_.load(std::memory_order_acquire); }
    uint64_t popped() const { return tail_.load(std::memory_order_acquire); }
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
    std::size_t capacity() const { return capacity_; }

  private:
    const std::size_t capacity_;
    std::unique_ptr<TraceRecord[]> slots_;
    std::atomic<uint64_t> head_{0}; // next slot to fill; written by the producer only
    std::atomic<uint64_t> tail_{0}; // next slot to take; written by the consumer only
    std::atomic<uint64_t> dropped_{0};
    std::atomic<bool> closed_{false};
    std::atomic<uint32_t> signal_{0}; // bumped to wake the consumer
};
