// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QEventLoop>
#include <functional>

// Elapsed and CPU time of this process over a stretch of its event loop. The
// loop is Qt's own (as in the window's exec), not a waiting helper that
// wakes to look at a condition, so the figures are the program's alone.
struct EventLoopSpan {
    double elapsed = 0; // seconds
    double cpu = 0;     // seconds, every thread of the process
    double cpuShare() const { return elapsed > 0 ? cpu / elapsed : 0; }

    // The action called from the event loop (as a button press is), measured
    // until it returns.
    static EventLoopSpan around(const std::function<void()>& action);
    // The event loop alone for milliseconds.
    static EventLoopSpan idle(int milliseconds);
    // The event loop from now until sender emits signal, or timeoutMs;
    // timedOut tells which.
    template <typename Sender, typename Signal>
    static EventLoopSpan untilSignal(const Sender* sender, Signal signal, int timeoutMs,
                                     bool& timedOut) {
        QEventLoop loop;
        bool seen = false;
        QObject::connect(sender, signal, &loop, [&] {
            seen = true;
            loop.quit();
        });
        const EventLoopSpan span = run(loop, timeoutMs);
        timedOut = !seen;
        return span;
    }

  private:
    // Runs loop until it quits or timeoutMs passes.
    static EventLoopSpan run(QEventLoop& loop, int timeoutMs);
};
