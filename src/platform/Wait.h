// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <functional>

// The one way anything here waits: run the event loop (ticks, queued calls,
// repaints go on) until the condition holds or the deadline passes, sleeping
// in the loop in between. Returns the condition's last value.
//
// The condition is checked after every batch of events. A condition that
// another thread changes without posting an event is checked again at least
// every recheckLimit, so it is seen soon after, not at the deadline; such a
// thread may also call wakeUp to have it seen at once.
//
// In a fiber (FiberPool) the wait parks the fiber instead of running a loop
// of its own, so that waits of fibers on one thread go on side by side.
namespace Wait {
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds recheckLimit{50};

// A condition that only the events of the waiting thread change (a reply
// parsed from a posted drain, a socket's state) needs no timed rechecks:
// each one would wake the process for nothing.
enum class Rechecks { timed, eventsOnly };

bool until(const std::function<bool()>& condition, Clock::time_point deadline,
           Rechecks rechecks = Rechecks::timed);
bool forMs(const std::function<bool()>& condition, int milliseconds,
           Rechecks rechecks = Rechecks::timed);

// Delivers the events that are due and goes on: posted texts, ticks and
// repaints happen between the steps of a long exchange. In a fiber the pool
// delivers them while the fiber stands aside (FiberPool).
void dispatch();

// From any thread: a waiting loop of the application's thread checks its
// condition now.
void wakeUp();

// The deadline of "until the local clock's seconds field has changed n times":
// the start of the n-th second after the current one.
Clock::time_point afterSecondChanges(int changes);
} // namespace Wait
