#pragma once
#include <chrono>
#include <functional>

// The one way anything here waits: run the event loop (ticks, queued calls,
// repaints go on) until the condition holds or the deadline passes, sleeping
// in the loop in between. Returns the condition's last value.
namespace Wait {
using Clock = std::chrono::steady_clock;

bool until(const std::function<bool()>& condition, Clock::time_point deadline);
bool forMs(const std::function<bool()>& condition, int milliseconds);

// The deadline of "until the local clock's seconds field has changed n times":
// the start of the n-th second after the current one.
Clock::time_point afterSecondChanges(int changes);
} // namespace Wait
