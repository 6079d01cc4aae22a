// SPDX-License-Identifier: GPL-3.0-or-later
#include "WireCounts.h"
#include "sim/WireSchedule.h"
#include <cstdio>

// Turns the byte counts of both directions into a wire time and a log line: 4624 + 38488 = 43112
// bytes, which at 1920 a second take 22.454 s.
std::chrono::nanoseconds WireCounts::wireTime() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        WireSchedule::wireTime(requestBytes + replyBytes));
}

std::string WireCounts::describe() const {
    char line[128];
    std::snprintf(
        line, sizeof line, "wire bytes: %llu received, %llu sent, %.3f s at %lld bytes a second",
        static_cast<unsigned long long>(requestBytes), static_cast<unsigned long long>(replyBytes),
        static_cast<double>(wireTime().count()) / 1e9, WireSchedule::bytesPerSecond);
    return line;
}
