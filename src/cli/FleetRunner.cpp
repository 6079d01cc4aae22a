#include "FleetRunner.h"

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

FleetRunner::FleetRunner(const RunPlan& plan, const std::vector<UnitRoute>& units,
                         const std::vector<UnitInput>& inputs)
    : plan_(plan), units_(units), inputs_(inputs) {
    for (std::size_t i = 0; i < units_.size(); ++i)
        progress_.push_back(std::make_unique<UnitProgress>());
}

std::vector<UnitResult> FleetRunner::run(int jobs, const Finished& finished,
                                         const std::function<void()>& tick, int tickMs) {
    std::vector<UnitResult> results(units_.size());
    if (units_.empty()) return results;

    std::vector<std::size_t> serial;
    std::vector<std::size_t> relay;
    for (std::size_t i = 0; i < units_.size(); ++i)
        (units_[i].path == UnitRoute::Path::serial ? serial : relay).push_back(i);

    // Results travel to this thread as queued calls on an object of its own.
    QObject home;
    QEventLoop loop;
    std::size_t ended = 0;
    const auto runUnit = [&](std::size_t i) {
        UnitResult result = UnitJob(plan_, units_[i], inputs_[i], *progress_[i]).run();
        QMetaObject::invokeMethod(
            &home,
            [&, i, result] {
                results[i] = result;
                if (finished) finished(i, result);
                if (++ended == units_.size()) loop.quit();
            },
            Qt::QueuedConnection);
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

    QTimer ticker;
    if (tick) {
        QObject::connect(&ticker, &QTimer::timeout, &home, tick);
        ticker.start(tickMs);
    }
    for (const auto& thread : threads)
        thread->start();
    loop.exec();
    ticker.stop();
    for (const auto& thread : threads)
        thread->wait();
    return results;
}
