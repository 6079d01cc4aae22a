// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes on their way across the line, each with the time it is due: a ring
// of fixed size, allocated once.
class TimedBytes {
  public:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        Clock::time_point due;  // when it has crossed the line
        Clock::time_point read; // when it was read from the terminal (requests only)
        uint8_t byte = 0;
        bool paced = false; // its due time is a paced one, so its lateness counts
    };

    explicit TimedBytes(std::size_t capacity) : entries_(capacity) {}

    std::size_t size() const { return size_; }
    std::size_t room() const { return entries_.size() - size_; }
    bool empty() const { return size_ == 0; }
    void clear() { head_ = size_ = 0; }

    // False when the ring is full.
    bool push(const Entry& entry);
    // i counts from the oldest byte; i < size().
    const Entry& at(std::size_t i) const { return entries_[(head_ + i) % entries_.size()]; }
    Entry& at(std::size_t i) { return entries_[(head_ + i) % entries_.size()]; }
    const Entry& front() const { return at(0); }
    void pop(std::size_t count);

  private:
    std::vector<Entry> entries_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};
