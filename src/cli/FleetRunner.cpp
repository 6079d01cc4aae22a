// SPDX-License-Identifier: GPL-3.0-or-later
#include "FleetRunner.h"

#include "ExitCode.h"
#include "platform/FiberPool.h"
#include "platform/Wait.h"

#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

FleetRunner::FleetRunner(const RunPlan& plan, const std::vector<UnitRoute>& units,
                         const std::vector<UnitInput>& inputs)
    : plan_(plan), units_(units), inputs_(inputs) {
    for (std::size_t i = 0; i < units_.size(); ++i)
        progress_.push_back(std::make_unique<UnitProgress>());
}

bool FleetRunner::worthRetrying(const UnitResult& result) {
    // Only silence passes: a refused password stays refused (and a wrong one
    // sent again and again may lock the unit), a write that did not verify
    // or found the unit changed must be looked at, and a file that cannot be
    // written or read stays so.
    return result.exitCode == ExitCode::noReply;
}

namespace {
// Relay units a pool thread takes at most, so that a fleet of a few dozen
// stays on one thread and a large one reaches every processor.
constexpr std::size_t fibersPerThread = 64;
} // namespace

std::vector<UnitResult> FleetRunner::run(int jobs, const Finished& finished,
                                         const std::function<void()>& tick, int tickMs) {
    const std::size_t count = units_.size();
    std::vector<UnitResult> results(count);
    if (count == 0) return results;

    std::vector<std::size_t> serial;
    std::vector<std::size_t> relay;
    for (std::size_t i = 0; i < count; ++i)
        (units_[i].path == UnitRoute::Path::serial ? serial : relay).push_back(i);

    // Each result is written by its unit's thread alone and published by
    // its flag; this thread takes it once the flag is up.
    const auto ended = std::make_unique<std::atomic<bool>[]>(count);
    std::atomic<bool> stopping{false};
    const auto runUnit = [&](std::size_t i) {
        // Once a unit has failed under --fail-fast, the units not yet
        // started stay so: their result says they never ran.
        if (stopping.load()) {
            results[i].exitCode = ExitCode::notRun;
        } else {
            UnitProgress& progress = *progress_[i];
            for (int attempt = 1;; ++attempt) {
                results[i] = UnitJob(plan_, units_[i], inputs_[i], progress).run();
                results[i].attempts = attempt;
                if (attempt > plan_.invocation.retryFailed || !worthRetrying(results[i]) ||
                    (plan_.interrupt && plan_.interrupt->load()))
                    break;
                progress.ended.store(0);
                progress.current.store(0);
                progress.currentTotal.store(0);
                progress.done.store(false);
            }
            if (plan_.invocation.failFast && results[i].exitCode != ExitCode::success)
                stopping.store(true);
        }
        ended[i].store(true, std::memory_order_release);
        Wait::wakeUp();
    };

    // std::thread rather than QThread: a join returns once the thread has
    // ended and Qt has released its per-thread data. QThread::wait() returns
    // while Qt's detached thread is still ending; a program that exits right
    // then, as this one does, hands the leak checker that data unreleased.
    std::vector<std::thread> threads;
    const auto startThread = [&threads](auto body) {
        threads.emplace_back([body] {
            // A thread Qt did not start has no event dispatcher until an event
            // loop is made; the unit's timers and waits need one from the start.
            const QEventLoop dispatcherMaker;
            body();
        });
    };
    if (!serial.empty()) {
        startThread([&] {
            for (const std::size_t i : serial)
                runUnit(i);
        });
    }
    // Relay units are fibers: hundreds at once cost a small stack each
    // rather than a thread, and their waits go on side by side. A large
    // fleet spreads them over a few threads, each with a pool and an event
    // loop of its own, one per processor the program may use at most.
    std::atomic<std::size_t> nextRelay{0};
    const std::size_t relayJobs = std::min<std::size_t>(relay.size(), std::max(jobs, 1));
    const std::size_t poolThreads =
        std::clamp<std::size_t>((relayJobs + fibersPerThread - 1) / fibersPerThread, 1,
                                static_cast<std::size_t>(std::max(1, QThread::idealThreadCount())));
    for (std::size_t t = 0; t < poolThreads && !relay.empty(); ++t) {
        const std::size_t share = relayJobs / poolThreads + (t < relayJobs % poolThreads ? 1 : 0);
        startThread([&, share] {
            FiberPool pool;
            for (;;) {
                while (pool.active() < share) {
                    const std::size_t k = nextRelay++;
                    if (k >= relay.size()) break;
                    pool.start([&runUnit, i = relay[k]] { runUnit(i); });
                }
                if (pool.active() == 0) return;
                pool.step(Wait::Clock::now() + std::chrono::seconds(1));
            }
        });
    }

    std::vector<bool> told(count, false);
    std::size_t toldCount = 0;
    const auto newlyEnded = [&] {
        for (std::size_t i = 0; i < count; ++i)
            if (!told[i] && ended[i].load(std::memory_order_acquire)) return true;
        return false;
    };
    while (toldCount < count) {
        Wait::forMs(newlyEnded, tickMs);
        for (std::size_t i = 0; i < count; ++i) {
            if (told[i] || !ended[i].load(std::memory_order_acquire)) continue;
            told[i] = true;
            ++toldCount;
            if (finished) finished(i, results[i]);
        }
        if (tick) tick();
    }
    for (std::thread& thread : threads)
        thread.join();
    return results;
}
