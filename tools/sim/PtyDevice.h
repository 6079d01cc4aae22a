// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/DeviceModel.h"
#include "sim/ExchangeTiming.h"
#include "sim/Faults.h"
#include "sim/PacingLateness.h"
#include "sim/PseudoTerminal.h"
#include "sim/ReplyQueue.h"
#include "sim/RequestIntake.h"
#include "sim/StopSignal.h"
#include "sim/WireCounts.h"
#include "sim/WrlLine.h"
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The simulated device on a pseudo-terminal. A thread of its own reads
// requests from the line, lets the model answer and queues the replies with
// the faults applied; it never stops reading while a reply waits, and it
// sleeps until the next byte is due.
class PtyDevice {
  public:
    using Observer = std::function<void(const SeenRequest&)>;
    using TimingObserver = std::function<void(const ExchangeTiming&)>;

    explicit PtyDevice(DeviceModel& model);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // Opens the terminal pair, publishes the slave as a symbolic link at
    // linkPath (none when empty; an earlier link there is replaced, any other
    // file is left alone and is an error) and starts the thread.
    bool start(const std::string& linkPath, std::string& error);
    // Stops the thread, closes the terminal and removes the link.
    void stop();

    std::string slavePath() const { return terminal_.slavePath(); }
    void setFaults(const Faults& faults);
    Faults faults() const;
    // Called on the device's thread for every request it receives, as it
    // takes it.
    void setObserver(Observer observer);
    // Called on the device's thread for every request once its reply is
    // planned (or known to stay away).
    void setTimingObserver(TimingObserver observer);

    // Replies made since start: queued to go out, or dropped by a fault.
    int replies() const { return replies_.load(); }
    bool hungUp() const { return hungUp_.load(); }
    DeviceModel& model() { return model_; }
    // Since start: how late paced bytes moved, and the bytes on the line.
    PacingLateness pacingLateness() const;
    WireCounts wireCounts() const;

  private:
    using Clock = std::chrono::steady_clock;

    void run();
    void takeDueRequests(Clock::time_point now, Faults& faults);
    void respond(const RequestIntake::Completed& completed, Faults& faults);
    void answer(const ReplyFate& fate, const Faults& faults, ExchangeTiming& timing);
    bool sendDueReplies(Clock::time_point now);
    bool waitForWork(bool& readable);
    bool readRequests(const Faults& faults);
    void publishLateness();
    void hangUp();

    DeviceModel& model_;
    PseudoTerminal terminal_;
    StopSignal stop_;
    RequestIntake intake_;
    ReplyQueue outgoing_;
    FaultPlan plan_;
    mutable std::mutex faultsMutex_;
    Faults faults_;
    std::atomic<unsigned> faultsVersion_{0}; // changes with every setFaults()
    Observer observer_;
    TimingObserver timingObserver_;
    std::thread thread_;
    std::atomic<int> replies_{0};
    std::atomic<bool> hungUp_{false};
    bool closing_ = false;      // the last reply before the hang-up is queued
    bool writeBlocked_ = false; // the terminal took no more; wait until it does
    // After a paced reply the line is watched without sleeping until then.
    Clock::time_point watchLineUntil_{};
    PacingLateness lateness_; // the thread's own count
    mutable std::mutex latenessMutex_;
    PacingLateness publishedLateness_;
    uint64_t publishedBytes_ = 0; // bytes in publishedLateness_, read by the thread only
    std::atomic<uint64_t> requestBytes_{0};
    std::atomic<uint64_t> replyBytes_{0};
    std::array<uint8_t, WrlLine::maxSize + Frame::bufferSize> reply_{};
};
