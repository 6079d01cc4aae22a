// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// How late the simulator itself moved paced bytes (took a request byte, or
// wrote a reply byte) compared with their schedule. This is the simulator's
// own error, which a measurement of the line must stay well above.
struct PacingLateness {
    std::chrono::nanoseconds max{0};
    std::chrono::nanoseconds total{0};
    uint64_t bytes = 0;

    void add(std::chrono::nanoseconds lateness);
    std::chrono::nanoseconds mean() const;
    // "pacing lateness: max 0.21 ms, mean 0.03 ms over 34816 bytes"
    std::string describe() const;
};
