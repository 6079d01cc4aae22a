// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RxRing.h"
#include "platform/SerialPort.h"
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class LinkTrace;
class ReplyParser;

// The serial port of a device link (at most one open) and its receive path:
// receiveThread moves bytes from the port into RxRing; the window thread
// drains the ring into the link's parser.
class SerialLink {
  public:
    static constexpr int portCount = 256;

    // portPath says where port number n (1 to 256) lives: the port map.
    explicit SerialLink(std::function<std::string(int portNumber)> portPath);
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Opens port index + 1 (0-based index). 0 opened; 1 index + 1 above 256
    // (nothing tried); 2 cannot open; 3 to 6 settings or time-outs failed
    // (the port stays open).
    int openPort(int index);
    // Break, close, no port; ends a receive thread that waits on it.
    void closePort();
    void writePort(const uint8_t* bytes, std::size_t count);
    bool portOpen() const { return port_.isOpen(); }
    int openIndex() const { return openIndex_; }
    // Counts the ports opened so far: what was learnt of the unit on the line
    // holds only while the port it was learnt on stays open.
    uint64_t opens() const { return opens_; }
    int lastError() const { return port_.lastError(); }
    // Where the port opens its device (a test's refusal; null: the system's).
    void setSystemOpen(SerialPort::SystemOpen open) {
        port_.setSystemOpen(open);
    } // errno of the last failed openPort
    // What the open port's driver made of the request for low latency.
    SerialPort::LowLatency lowLatency() const { return port_.lowLatency(); }
    // Where the driver's settings calls go (a test's driver; null: the system's).
    void setSystemIoctl(SerialPort::SystemIoctl ioctlCall) { port_.setSystemIoctl(ioctlCall); }

    // The link's share of the tick: start the receiver when a port is open and
    // none runs, then drain the ring into the parser.
    void startReceiver();
    // The waiting bytes into the parser, and to the trace when there is one.
    void drainInto(ReplyParser& parser, LinkTrace* trace = nullptr);
    bool receiverRunning() const { return running_.load(std::memory_order_acquire); }
    RxRing& ring() { return ring_; }

    // Called on the receive thread when received bytes pause and no drain is
    // pending yet, and when the thread ends: the owner posts a drain to the
    // window thread, so a reply is parsed when its last byte comes rather than
    // at the next tick. Set it while no receive thread runs.
    void setReceiveWake(std::function<void()> wake) { wake_ = std::move(wake); }
    // Called after the port has opened or closed, on the thread that did it:
    // whatever shows the route of the data follows every open and close,
    // the port search's own included.
    void setOpenChanged(std::function<void()> changed) { openChanged_ = std::move(changed); }

    // A dead line: the receive thread waits this long before it ends.
    static constexpr int receiveWaitMs = 200;
    // Times the receive thread woke up (a benchmark's figure).
    uint64_t receiveWakeups() const { return receiveWakeups_.load(std::memory_order_relaxed); }

  private:
    void receiveThread();
    // Posts one drain to the window unless one is pending.
    void wakeWindow();
    void joinReceiver();
    // Sleeps until closePort wakes the receive thread or the time is up.
    void waitForWake(int timeoutMs) const;
    // The same, finer; false when closePort woke it.
    bool sleepFor(std::chrono::microseconds time) const;

    SerialPort port_;
    RxRing ring_;
    std::thread receiver_;
    std::atomic<bool> running_{false};
    std::atomic<bool> wakePending_{false};
    std::atomic<uint64_t> receiveWakeups_{0};
    std::function<void()> wake_;
    std::function<void()> openChanged_;
    int wakeFd_ = -1;
    int openIndex_ = -1;
    uint64_t opens_ = 0;
    std::function<std::string(int)> portPath_;
};
