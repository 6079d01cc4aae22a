// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// The bytes that crossed the line: every byte the device read (requests and
// whatever else the program sent) and every byte it wrote (replies and
// "WRL: " lines). A benchmark takes the two-way wire time of exactly the
// frames exchanged from them.
struct WireCounts {
    uint64_t requestBytes = 0;
    uint64_t replyBytes = 0;

    // Both directions one after the other at 1920 bytes a second.
    std::chrono::nanoseconds wireTime() const;
    // "wire bytes: 4624 received, 38488 sent, 22.454 s at 1920 bytes a second"
    std::string describe() const;
};
