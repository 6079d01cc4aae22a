// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TickClock.h"

// Runs a periodic tick that stops while nothing counts ticks. After each tick onTimer asks
// counting, and on no, sleep notes the time and arms one long timeout or none. Either wake or that
// timeout ends the sleep, and catchUp first reports the whole periods missed.
TickClock::TickClock(std::chrono::milliseconds period, Hooks hooks)
    : period_(period), hooks_(std::move(hooks)) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TickClock::onTimer);
}

void TickClock::start() {
    started_ = true;
    periodic_ = true;
    timer_.start(static_cast<int>(period_.count()));
}

void TickClock::stop() {
    started_ = false;
    periodic_ = false;
    timer_.stop();
}

void TickClock::wake() {
    if (!started_ || periodic_) return;
    catchUp(false);
    periodic_ = true;
    timer_.start(static_cast<int>(period_.count()));
}

void TickClock::onTimer() {
    if (!periodic_) {
        // The idle wake: the ticks before it passed while asleep, this one works.
        catchUp(true);
        periodic_ = true;
        timer_.start(static_cast<int>(period_.count()));
        hooks_.tick();
        if (!hooks_.counting()) sleep();
        return;
    }
    hooks_.tick();
    if (!hooks_.counting()) sleep();
}

void TickClock::sleep() {
    // A tick hook that called stop ends up here with started_ false; returning keeps the timer
    // stopped.
    if (!started_) return;
    periodic_ = false;
    asleepSince_ = Clock::now();
    const unsigned toWake = hooks_.ticksToWake ? hooks_.ticksToWake() : 0;
    if (toWake == 0) {
        timer_.stop();
        return;
    }
    timer_.start(static_cast<int>(period_.count() * toWake));
}

void TickClock::catchUp(bool tickNow) {
    const auto asleep = Clock::now() - asleepSince_;
    unsigned passed = static_cast<unsigned>(asleep / period_);
    // The idle wake's own tick runs separately: with a 15 ms period, 150 ms asleep gives 9 skipped
    // plus one tick.
    if (tickNow && passed > 0) --passed;
    if (passed > 0 && hooks_.skipped) hooks_.skipped(passed);
}
