// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventLoopSpan.h"

#include "ProcessFigures.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;

// Reads the clock before the CPU time, and end() reads them in the opposite order, so the CPU
// stretch lies within the elapsed one.
struct Start {
    Clock::time_point time = Clock::now();
    double cpu = ProcessFigures::cpuSeconds();

    EventLoopSpan end() const {
        EventLoopSpan span;
        span.cpu = ProcessFigures::cpuSeconds() - cpu;
        span.elapsed = std::chrono::duration<double>(Clock::now() - time).count();
        return span;
    }
};
} // namespace

EventLoopSpan EventLoopSpan::around(const std::function<void()>& action) {
    EventLoopSpan span;
    QEventLoop loop;
    // The timer fires only once exec() runs. Calling the action directly would also let quit()
    // come before the loop had started, where it has no effect.
    QTimer::singleShot(0, &loop, [&] {
        const Start start;
        action();
        span = start.end();
        loop.quit();
    });
    loop.exec();
    return span;
}

EventLoopSpan EventLoopSpan::idle(int milliseconds) {
    QEventLoop loop;
    return run(loop, milliseconds);
}

EventLoopSpan EventLoopSpan::run(QEventLoop& loop, int timeoutMs) {
    QTimer end;
    end.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 %, which is 50 ms in a span of 1000 ms.
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    const Start start;
    end.start(timeoutMs);
    loop.exec();
    return start.end();
}
