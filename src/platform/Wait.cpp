#include "Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

namespace Wait {

bool until(const std::function<bool()>& condition, Clock::time_point deadline) {
    // A single-shot timer at the deadline guarantees that the blocking
    // processEvents below wakes up at the latest then.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!condition()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return condition();
        wake.start(static_cast<int>(left.count()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool forMs(const std::function<bool()>& condition, int milliseconds) {
    return until(condition, Clock::now() + std::chrono::milliseconds(milliseconds));
}

Clock::time_point afterSecondChanges(int changes) {
    using namespace std::chrono;
    const auto wallNow = system_clock::now();
    const auto steadyNow = Clock::now();
    const auto intoSecond = wallNow - floor<seconds>(wallNow);
    return steadyNow + (seconds(changes) - intoSecond);
}

} // namespace Wait
