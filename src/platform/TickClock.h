// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

// A periodic tick that runs only while something counts ticks. While nothing
// does, the timer sleeps; the ticks that would have come meanwhile are
// counted from a monotonic clock and handed over at once, and the clock
// wakes for the next tick that has work of its own (the idle wake), so every
// tick count keeps its meaning without waking the process 67 times a second.
class TickClock : public QObject {
  public:
    struct Hooks {
        std::function<void()> tick;            // one tick's work
        std::function<bool()> counting;        // something counts ticks now
        std::function<void(unsigned)> skipped; // ticks that passed while asleep
        std::function<unsigned()> ticksToWake; // ticks until the idle wake (0: none)
    };

    TickClock(std::chrono::milliseconds period, Hooks hooks);

    void start();
    // Stops for good (until start): tests then tick by hand.
    void stop();
    bool running() const { return started_; }
    // Something may count ticks now: tick every period again, after handing
    // over the ticks that passed while asleep.
    void wake();
    bool sleeping() const { return started_ && !periodic_; }

  private:
    using Clock = std::chrono::steady_clock;

    void onTimer();
    void sleep();
    // Hands over the ticks that passed while asleep; tickNow: the current
    // moment is itself a tick, which runs after them.
    void catchUp(bool tickNow);

    std::chrono::milliseconds period_;
    Hooks hooks_;
    QTimer timer_;
    bool started_ = false;
    bool periodic_ = false;
    Clock::time_point asleepSince_;
};
