// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

// How far the command of one unit has come: written by the thread that runs
// the unit, read by the progress bar on the main thread.
struct UnitProgress {
    std::atomic<uint64_t> planned{0};      // bytes the command moves in all
    std::atomic<uint64_t> ended{0};        // bytes of the transfers that have ended
    std::atomic<uint64_t> current{0};      // bytes the running transfer has moved
    std::atomic<uint64_t> currentTotal{0}; // bytes of the running transfer
    std::atomic<int> statusText{0};        // the last status text (number), 0 none
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};

    // Called in the unit's thread when a transfer ends (--progress=lines);
    // set before the unit starts.
    std::function<void(const UnitProgress&)> blockEnded;

    uint64_t moved() const { return ended.load() + current.load(); }
};
