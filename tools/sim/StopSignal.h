// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>

// Tells the device's thread to stop: a descriptor that becomes readable once
// raised, so the thread can wait on it beside the terminal.
class StopSignal {
  public:
    StopSignal() = default;
    ~StopSignal() { close(); }
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool open();
    void close();
    void raise();
    int fd() const { return fd_; }
    // Sleeps until the deadline; false when the signal was raised first.
    bool sleepUntil(std::chrono::steady_clock::time_point deadline) const;

  private:
    int fd_ = -1;
};
