// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceCommand.h"

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>

// The unit's signal strength read again and again (kind 3), as the signal
// meter and `velaconf-cli signal --watch` show it. Each reading is one
// exchange in the background: it holds the link like any transfer, but the
// window does not show it as one, and a command can take the line as soon as
// the exchange in flight has ended. Whoever watches keeps the time: readOnce,
// then wait delayAfter, then readOnce again.
class SignalWatch {
  public:
    using Clock = std::chrono::system_clock;
    static constexpr int maxLevel = 33;
    // How far back the meter looks.
    static constexpr std::chrono::minutes span{5};

    // The level of a signal text (its first number, 0 to 33), or -1 when the
    // text holds none in that range (GSM modules answer 99 for "not known").
    static int levelOf(const QString& text);
    enum class Band { none, poor, fair, good, excellent };
    static Band bandOf(int level);
    // The lowest level of each band, none to excellent.
    static constexpr std::array<int, 5> bandFloors{0, 2, 10, 15, 20};

    struct Reading {
        Clock::time_point time{};
        Outcome outcome;
        QString text; // the unit's text, when it answered 'a'
        int level = -1;
        bool accepted() const { return outcome.accepted(); }
    };

    explicit SignalWatch(DeviceCommand& command) : command_(command) {}

    // Between the starts of two readings on the serial line (2 s unless set).
    void setInterval(std::chrono::milliseconds interval) { interval_ = interval; }
    std::chrono::milliseconds interval() const { return interval_; }

    // One reading now; false outcome.ran when another transfer held the link.
    Reading readOnce();
    // How long to wait after a reading that took took before the next: on the
    // serial line the rest of the interval; through the server one poll period
    // of the relay after the session, the fastest it answers again.
    std::chrono::milliseconds delayAfter(const Reading& reading,
                                         std::chrono::milliseconds took) const;

    // The readings of the last span, oldest first, in a ring of fixed size.
    struct Sample {
        Clock::time_point time{};
        int level = -1; // -1: no answer or no level
    };
    static constexpr std::size_t capacity = 512;
    std::size_t sampleCount() const { return count_; }
    const Sample& sample(std::size_t index) const { return samples_[(first_ + index) % capacity]; }
    void clear() { first_ = count_ = 0; }
    // Keeps a sample; drops those older than span before now.
    void record(const Sample& sample);

  private:
    DeviceCommand& command_;
    std::chrono::milliseconds interval_{2000};
    std::array<Sample, capacity> samples_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};
