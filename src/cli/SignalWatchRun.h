// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"
#include "device/SignalWatch.h"

#include <atomic>
#include <cstdio>
#include <functional>

// signal [--watch]: one reading, or readings again and again until Ctrl-C,
// each printed as it comes with its local time ("2026-12-18 02:20:01  23
// výborný"). The waits between readings run the event loop like every wait
// of the link.
class SignalWatchRun {
  public:
    SignalWatchRun(DeviceCommand& command, const Edition& words, const Invocation& invocation,
                   const std::atomic<bool>* interrupt);

    // unit: the unit's name, which starts each line of a fleet's watch, whose
    // units' lines come mixed; empty for one unit.
    void setUnit(const QString& unit) { unit_ = unit; }
    // Watching: every line goes to out as it comes; the last reading is
    // returned (a refusal ends the watch, and so does timeUp: --timeout
    // bounds a watch as any command). Once: nothing is printed.
    SignalWatch::Reading run(std::FILE* out, const std::function<bool()>& timeUp);
    // The line of a reading.
    QString line(const SignalWatch::Reading& reading) const;

  private:
    SignalWatch watch_;
    const Edition& words_;
    bool watching_;
    const std::atomic<bool>* interrupt_;
    QString unit_;
};
