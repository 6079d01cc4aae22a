// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "texts/Edition.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

// What the progress bar says about the running transfer: how much is done of
// how much, and the time left at the rate measured since the transfer began.
// Over the serial link it counts bytes; through the relay server, where a
// large block goes in pieces of serverPieceSize, it counts pieces.
class TransferEstimate {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Unit { bytes, pieces };

    // A transfer began at now; what was measured before is forgotten.
    void start(Unit unit, Clock::time_point now);
    // done of total bytes had moved at now.
    void update(uint32_t done, uint32_t total, Clock::time_point now);

    Unit unit() const { return unit_; }
    // Bytes, or the pieces begun with them (the last one may be short).
    uint32_t doneUnits() const { return units(done_); }
    uint32_t totalUnits() const { return units(total_); }
    // Whole seconds left, rounded up; none before anything has moved.
    std::optional<int64_t> secondsLeft() const;
    // "12 288 / 34 816 B · 9 s", "2 / 7 · 5 s"; without the time before any rate.
    QString label(const Edition& edition) const;

    // A count with its thousands set apart by a space: "34 816".
    static QString grouped(uint32_t count);

  private:
    uint32_t units(uint32_t bytes) const;

    Unit unit_ = Unit::bytes;
    Clock::time_point started_{};
    Clock::duration elapsed_{};
    uint32_t done_ = 0;
    uint32_t total_ = 0;
};
