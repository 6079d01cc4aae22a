// SPDX-License-Identifier: GPL-3.0-or-later
#include "PacingLateness.h"
#include <algorithm>
#include <cstdio>

void PacingLateness::add(std::chrono::nanoseconds lateness) {
    // An early byte counts as on time and can't offset a late one: -0.1 ms and 0.3 ms give a mean
    // of 0.15 ms, not 0.1.
    lateness = std::max(lateness, std::chrono::nanoseconds(0));
    max = std::max(max, lateness);
    total += lateness;
    ++bytes;
}

std::chrono::nanoseconds PacingLateness::mean() const {
    // Before the first byte the mean is zero, which avoids dividing by zero.
    return bytes == 0 ? std::chrono::nanoseconds(0) : total / static_cast<int64_t>(bytes);
}

std::string PacingLateness::describe() const {
    const auto ms = [](std::chrono::nanoseconds t) { return static_cast<double>(t.count()) / 1e6; };
    char line[128];
    std::snprintf(line, sizeof line, "pacing lateness: max %.2f ms, mean %.2f ms over %llu bytes",
                  ms(max), ms(mean()), static_cast<unsigned long long>(bytes));
    return line;
}
