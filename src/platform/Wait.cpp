// SPDX-License-Identifier: GPL-3.0-or-later
#include "Wait.h"

#include "FiberPool.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace Wait {

bool until(const std::function<bool()>& condition, Clock::time_point deadline, Rechecks rechecks) {
    using namespace std::chrono;
    if (FiberPool::inFiber()) return FiberPool::waitInFiber(condition, deadline, rechecks);
    // A single-shot timer wakes the blocking processEvents below at the
    // deadline, or sooner to look at a condition another thread may have set.
    // The recheck interval grows from 1 ms, so a condition that holds soon is
    // seen soon and a long wait costs a few wake-ups a second.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    milliseconds recheck{1};
    while (!condition()) {
        const auto left = ceil<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return condition();
        wake.start(static_cast<int>(
            (rechecks == Rechecks::timed ? std::min(left, recheck) : left).count()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        recheck = std::min(recheck * 2, recheckLimit);
    }
    return true;
}

bool forMs(const std::function<bool()>& condition, int milliseconds, Rechecks rechecks) {
    return until(condition, Clock::now() + std::chrono::milliseconds(milliseconds), rechecks);
}

void dispatch() {
    if (FiberPool::inFiber())
        FiberPool::yieldFiber();
    else
        QCoreApplication::processEvents();
}

void wakeUp() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
        dispatcher->wakeUp();
}

Clock::time_point afterSecondChanges(int changes) {
    using namespace std::chrono;
    const auto wallNow = system_clock::now();
    const auto steadyNow = Clock::now();
    const auto intoSecond = wallNow - floor<seconds>(wallNow);
    return steadyNow + (seconds(changes) - intoSecond);
}

} // namespace Wait
