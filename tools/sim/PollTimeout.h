// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <ctime>

// The timeout of a ppoll that is to wake at an absolute deadline.
namespace PollTimeout {
// Zero once the deadline has passed.
timespec until(std::chrono::steady_clock::time_point deadline);
} // namespace PollTimeout
