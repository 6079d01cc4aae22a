// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Wait.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// Many pieces of straight-line code, each written as if it had the thread to
// itself, run side by side on one thread: each is a fiber with a small stack
// of its own, and the pool owns the thread's event loop. A wait inside a
// fiber (Wait::until, Wait::dispatch) does not run a loop of its own, which
// would nest one fiber's wait inside another's; it parks the fiber with its
// condition and deadline and hands the thread back. The pool sleeps in the
// event loop until the earliest deadline or the next event, then resumes
// every fiber whose condition now holds or whose deadline has passed.
//
// Every object a fiber makes (sockets, timers) lives on the pool's thread,
// which is the only one that uses it. A fiber must run to its end before the
// pool goes: the pool never abandons a stack.
class FiberPool {
  public:
    // Room for the deepest a fiber's code goes (the file writes and the Qt
    // socket calls included), with a wide margin; only the pages a fiber
    // touches take memory, and a guard page below each stack stops an
    // overflow rather than let it write into other memory.
    static constexpr std::size_t defaultStackSize = 256 * 1024;

    explicit FiberPool(std::size_t stackSize = defaultStackSize);
    ~FiberPool();
    FiberPool(const FiberPool&) = delete;
    FiberPool& operator=(const FiberPool&) = delete;

    // body runs as a fiber from the next step on.
    void start(std::function<void()> body);
    // Fibers started and not yet ended.
    std::size_t active() const { return fibers_.size(); }

    // One turn of the thread: the events that are due are delivered,
    // sleeping for them until the latest point (or Wait::wakeUp, or the
    // earliest deadline of a parked fiber) when no fiber can go on; then
    // each fiber that can go on runs until it waits again or ends.
    void step(Wait::Clock::time_point latest);

    // Whether the calling code runs in a fiber of a pool of this thread.
    static bool inFiber();
    // Inside a fiber: parks it until the condition holds or the deadline
    // passes. Returns the condition's last value, as Wait::until does.
    static bool waitInFiber(const std::function<bool()>& condition,
                            Wait::Clock::time_point deadline, Wait::Rechecks rechecks);
    // Inside a fiber: lets the events that are due be delivered, then goes on.
    static void yieldFiber();

    struct Fiber;

  private:
    void resume(Fiber& fiber);
    bool canGoOn(Fiber& fiber, Wait::Clock::time_point now);

    std::size_t stackSize_;
    std::vector<std::unique_ptr<Fiber>> fibers_;
};
