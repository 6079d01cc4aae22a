// SPDX-License-Identifier: GPL-3.0-or-later
#include "PollTimeout.h"
#include <algorithm>

timespec PollTimeout::until(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        deadline - std::chrono::steady_clock::now());
    // ppoll rejects a negative timeout with EINVAL, so a deadline already passed becomes zero.
    const long long ns = std::max<long long>(0, left.count());
    timespec timeout{};
    // 1500000000 ns splits into 1 s and 500000000 ns.
    timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
    timeout.tv_nsec = static_cast<long>(ns % 1000000000);
    return timeout;
}
