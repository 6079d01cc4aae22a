// SPDX-License-Identifier: GPL-3.0-or-later
#include "FleetRunner.h"

#include "ExitCode.h"
#include "platform/Wait.h"

#include <QThread>
#include <algorithm>
#include <atomic>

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

    std::vector<std::unique_ptr<QThread>> threads;
    if (!serial.empty()) {
        threads.emplace_back(QThread::create([&] {
            for (const std::size_t i : serial)
                runUnit(i);
        }));
    }
    std::atomic<std::size_t> nextRelay{0};
    const std::size_t relayThreads = std::min<std::size_t>(relay.size(), std::max(jobs, 1));
    for (std::size_t t = 0; t < relayThreads; ++t) {
        threads.emplace_back(QThread::create([&] {
            for (std::size_t k = nextRelay++; k < relay.size(); k = nextRelay++)
                runUnit(relay[k]);
        }));
    }
    for (const auto& thread : threads)
        thread->start();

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
    for (const auto& thread : threads)
        thread->wait();
    return results;
}
