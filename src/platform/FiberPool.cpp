// SPDX-License-Identifier: GPL-3.0-or-later
#include "FiberPool.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>
#include <boost/context/stack_traits.hpp>
#include <chrono>

#if defined(__SANITIZE_ADDRESS__)
#define VELA_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELA_FIBER_ASAN 1
#endif
#endif
#ifdef VELA_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace context = boost::context;
using Wait::Clock;

struct FiberPool::Fiber {
    enum class State { ready, running, parked, ended };

    std::function<void()> body;
    context::fiber self; // where the fiber goes on
    context::fiber pool; // inside the fiber: where the pool goes on
    State state = State::ready;
    const std::function<bool()>* condition = nullptr;
    Clock::time_point deadline;
    Wait::Rechecks rechecks = Wait::Rechecks::eventsOnly;
    // A condition another thread may set is looked at again from 1 ms on,
    // each time twice as late, as Wait::until does.
    std::chrono::milliseconds recheck{1};
    Clock::time_point recheckAt;
    // The stack's usable part, and the sanitizer's fake frames while the
    // fiber is away: switches are announced to it, or it would take the
    // other stack's frames for overflows.
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    void* fakeStack = nullptr;
};

namespace {

thread_local FiberPool::Fiber* running = nullptr;
// The thread's own stack, as the sanitizer saw it at the first switch into a fiber.
thread_local const void* threadStackBottom = nullptr;
thread_local std::size_t threadStackSize = 0;

void switchingTo([[maybe_unused]] void** fakeStackSave, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size) {
#ifdef VELA_FIBER_ASAN
    __sanitizer_start_switch_fiber(fakeStackSave, bottom, size);
#endif
}

void switchedFrom([[maybe_unused]] void* fakeStackSave, [[maybe_unused]] const void** oldBottom,
                  [[maybe_unused]] std::size_t* oldSize) {
#ifdef VELA_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fakeStackSave, oldBottom, oldSize);
#endif
}

// A fiber that ended left its frames marked on the sanitizer's map of the
// stack; memory mapped at the same place for the next fiber's stack would
// inherit those marks, and a large buffer there (SQLite writes 32 KiB ones)
// would be taken for an overflow.
void clearFrames([[maybe_unused]] const void* bottom, [[maybe_unused]] std::size_t size) {
#ifdef VELA_FIBER_ASAN
    __asan_unpoison_memory_region(bottom, size);
#endif
}

// The stack with a guard page below it, its usable bounds noted in the fiber.
class NotedStack {
  public:
    NotedStack(std::size_t size, FiberPool::Fiber* fiber) : stack_(size), fiber_(fiber) {}

    context::stack_context allocate() {
        context::stack_context stack = stack_.allocate();
        const std::size_t guard = context::stack_traits::page_size();
        fiber_->stackBottom = static_cast<char*>(stack.sp) - stack.size + guard;
        fiber_->stackSize = stack.size - guard;
        clearFrames(fiber_->stackBottom, fiber_->stackSize);
        return stack;
    }
    void deallocate(context::stack_context& stack) noexcept {
        const std::size_t guard = context::stack_traits::page_size();
        clearFrames(static_cast<char*>(stack.sp) - stack.size + guard, stack.size - guard);
        stack_.deallocate(stack);
    }

  private:
    context::protected_fixedsize_stack stack_;
    FiberPool::Fiber* fiber_;
};

// Inside a fiber: back to the pool until it resumes this fiber.
void backToPool(FiberPool::Fiber& fiber) {
    switchingTo(&fiber.fakeStack, threadStackBottom, threadStackSize);
    fiber.pool = std::move(fiber.pool).resume();
    switchedFrom(fiber.fakeStack, nullptr, nullptr);
}

} // namespace

FiberPool::FiberPool(std::size_t stackSize) : stackSize_(stackSize) {}

FiberPool::~FiberPool() = default;

void FiberPool::start(std::function<void()> body) {
    auto fiber = std::make_unique<Fiber>();
    fiber->body = std::move(body);
    Fiber* const f = fiber.get();
    fiber->self =
        context::fiber(std::allocator_arg, NotedStack(stackSize_, f), [f](context::fiber&& pool) {
            switchedFrom(nullptr, &threadStackBottom, &threadStackSize);
            f->pool = std::move(pool);
            f->body();
            f->state = Fiber::State::ended;
            // No fake stack kept: this stack is not entered again.
            switchingTo(nullptr, threadStackBottom, threadStackSize);
            return std::move(f->pool);
        });
    fibers_.push_back(std::move(fiber));
}

bool FiberPool::canGoOn(Fiber& fiber, Clock::time_point now) {
    if (fiber.state == Fiber::State::ready) return true;
    if (fiber.state != Fiber::State::parked) return false;
    if (now >= fiber.deadline || (*fiber.condition)()) return true;
    if (fiber.rechecks == Wait::Rechecks::timed && now >= fiber.recheckAt) {
        fiber.recheck = std::min(fiber.recheck * 2, Wait::recheckLimit);
        fiber.recheckAt = now + fiber.recheck;
    }
    return false;
}

void FiberPool::resume(Fiber& fiber) {
    running = &fiber;
    fiber.state = Fiber::State::running;
    void* fakeStack = nullptr;
    switchingTo(&fakeStack, fiber.stackBottom, fiber.stackSize);
    fiber.self = std::move(fiber.self).resume();
    switchedFrom(fakeStack, nullptr, nullptr);
    running = nullptr;
}

void FiberPool::step(Clock::time_point latest) {
    using namespace std::chrono;
    Clock::time_point now = Clock::now();
    bool anyCanGoOn = false;
    Clock::time_point wake = latest;
    for (const auto& fiber : fibers_) {
        if (canGoOn(*fiber, now)) {
            anyCanGoOn = true;
            break;
        }
        wake = std::min(wake, fiber->deadline);
        if (fiber->rechecks == Wait::Rechecks::timed) wake = std::min(wake, fiber->recheckAt);
    }
    if (anyCanGoOn) {
        QCoreApplication::processEvents();
    } else {
        const auto left = ceil<milliseconds>(wake - now);
        if (left.count() > 0) {
            // A timer wakes the sleep at the earliest deadline; events and
            // Wait::wakeUp end it sooner.
            QTimer timer;
            timer.setSingleShot(true);
            timer.setTimerType(Qt::PreciseTimer);
            timer.start(static_cast<int>(std::min<milliseconds::rep>(left.count(), 1 << 30)));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    now = Clock::now();
    for (const auto& fiber : fibers_)
        if (canGoOn(*fiber, now)) resume(*fiber);
    fibers_.erase(std::remove_if(fibers_.begin(), fibers_.end(),
                                 [](const std::unique_ptr<Fiber>& fiber) {
                                     return fiber->state == Fiber::State::ended;
                                 }),
                  fibers_.end());
}

bool FiberPool::inFiber() {
    return running != nullptr;
}

bool FiberPool::waitInFiber(const std::function<bool()>& condition, Clock::time_point deadline,
                            Wait::Rechecks rechecks) {
    Fiber& fiber = *running;
    while (!condition()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return condition();
        fiber.state = Fiber::State::parked;
        fiber.condition = &condition;
        fiber.deadline = deadline;
        fiber.rechecks = rechecks;
        fiber.recheck = std::chrono::milliseconds{1};
        fiber.recheckAt = now + fiber.recheck;
        backToPool(fiber);
        fiber.condition = nullptr;
    }
    return true;
}

void FiberPool::yieldFiber() {
    Fiber& fiber = *running;
    fiber.state = Fiber::State::ready;
    backToPool(fiber);
}
