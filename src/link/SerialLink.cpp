// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialLink.h"

#include "FrameTracker.h"
#include "LinkTrace.h"
#include "ReplyParser.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

SerialLink::SerialLink(std::function<std::string(int portNumber)> portPath)
    : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), portPath_(std::move(portPath)) {}

SerialLink::~SerialLink() {
    closePort();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

int SerialLink::openPort(int index) {
    if (index + 1 > portCount || index < 0) return 1;
    closePort();
    const int result = port_.open(portPath_(index + 1));
    openIndex_ = port_.isOpen() ? index : -1;
    if (port_.isOpen()) ++opens_;
    // The receiver starts with the port, not at the next tick.
    if (result == 0) startReceiver();
    if (port_.isOpen() && openChanged_) openChanged_();
    return result;
}

void SerialLink::closePort() {
    // The receive thread must be out of its read before the descriptor goes.
    if (running_.load(std::memory_order_acquire)) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
    joinReceiver();
    uint64_t drained = 0;
    [[maybe_unused]] ssize_t n = ::read(wakeFd_, &drained, sizeof drained);
    const bool wasOpen = port_.isOpen();
    port_.close();
    openIndex_ = -1;
    if (wasOpen && openChanged_) openChanged_();
}

void SerialLink::writePort(const uint8_t* bytes, std::size_t count) {
    // A lost write shows up as a missing reply, which the transfer retries.
    if (port_.isOpen()) port_.writeAll(bytes, count);
}

void SerialLink::startReceiver() {
    if (!port_.isOpen() || running_.load(std::memory_order_acquire)) return;
    joinReceiver(); // the last one has ended; collect it
    running_.store(true, std::memory_order_release);
    receiver_ = std::thread([this] { receiveThread(); });
}

void SerialLink::joinReceiver() {
    if (receiver_.joinable()) receiver_.join();
}

void SerialLink::drainInto(ReplyParser& parser, LinkTrace* trace) {
    wakePending_.store(false, std::memory_order_release);
    if (trace == nullptr) {
        ring_.drain([&parser](uint8_t byte) { parser.parseByte(byte); });
        return;
    }
    // The trace hears the bytes in pieces; a byte the parser takes in state 1
    // is one of a reply header's four password bytes.
    std::array<uint8_t, 64> piece;
    std::array<bool, 64> secret;
    std::size_t count = 0;
    ring_.drain([&](uint8_t byte) {
        secret[count] = parser.state() == 1;
        piece[count++] = byte;
        parser.parseByte(byte);
        if (count == piece.size()) {
            trace->bytes(LinkTrace::Direction::fromDevice, piece.data(), count, secret.data());
            count = 0;
        }
    });
    if (count > 0)
        trace->bytes(LinkTrace::Direction::fromDevice, piece.data(), count, secret.data());
}

namespace {
// How long the rest of a frame may take at the line's 1920 bytes a second,
// with room to spare, before the thread takes what has come.
int overdueMs(uint32_t bytes) {
    return static_cast<int>(uint64_t{bytes} * 1500 / 1920 + 20);
}

// A byte on the line at 19200 baud, 10 bits a byte.
constexpr std::chrono::microseconds byteTime{521};
// Bytes of a trickling frame left to the driver's wake-up rather than to a
// sleep: room for bytes an adapter holds back and hands over late.
constexpr uint32_t sleepMargin = 8;
// A wake-up that brings this many bytes or fewer of a frame that goes on
// shows bytes coming at the line's pace, not in a burst.
constexpr std::size_t tricklingBytes = 4;
} // namespace

void SerialLink::wakeWindow() {
    if (wake_ && !wakePending_.exchange(true, std::memory_order_acq_rel)) wake_();
}

void SerialLink::receiveThread() {
    // Parked in one wait while the line is quiet, for as long as the port is
    // open. Inside a frame the thread wakes once, at its end, and wakes the
    // window then: the reply is parsed as its last byte comes. Bytes that come
    // in a burst are held back by the driver until the rest of the frame is
    // there (VMIN); bytes that trickle in at the line's pace wake the driver's
    // waiters one by one, so the thread sleeps through the time the rest of
    // the frame needs on the line, which it cannot take less of, and then
    // waits for the last few.
    FrameTracker tracker;
    int minimum = 0;
    bool trickling = false;
    std::array<uint8_t, 512> bytes;
    const auto take = [&](std::size_t count) {
        bool ended = false;
        for (std::size_t i = 0; i < count; ++i) {
            ring_.append(bytes[i]);
            ended = tracker.put(bytes[i]) || ended;
        }
        if (ended || !tracker.inFrame()) wakeWindow();
    };
    for (;;) {
        uint32_t needed = tracker.remaining();
        if (needed == 0) trickling = false;
        if (trickling && needed > sleepMargin) {
            if (!sleepFor(byteTime * (needed - sleepMargin))) break;
            // What came meanwhile is taken now, so the driver's minimum counts
            // only the last few bytes: one wake-up for them, where a frame
            // longer than the minimum's 255 would take two.
            std::size_t count = 0;
            if (port_.readWaiting(bytes.data(), bytes.size(), count) == SerialPort::bytesRead)
                take(count);
            needed = tracker.remaining();
        }
        const int wanted = needed == 0 ? 1 : static_cast<int>(std::min<uint32_t>(needed, 255));
        if (wanted != minimum) {
            port_.setReadMinimum(wanted);
            minimum = wanted;
        }
        std::size_t count = 0;
        auto result = port_.read(bytes.data(), bytes.size(), count,
                                 needed == 0 ? -1 : overdueMs(needed), wakeFd_);
        ++receiveWakeups_;
        if (result == SerialPort::timedOut) {
            // The rest of the frame is overdue (lost or damaged): the parser
            // takes what came and judges it.
            port_.setReadMinimum(1);
            minimum = 1;
            tracker.reset();
            result = port_.read(bytes.data(), bytes.size(), count, 0, wakeFd_);
            if (result == SerialPort::timedOut) {
                wakeWindow();
                continue;
            }
        }
        if (result == SerialPort::failed) {
            // A line that is gone (unplugged adapter, hung-up terminal) fails
            // every read at once; waiting out the quiet-line time before ending
            // keeps the ticks from starting a thread every 15 ms.
            waitForWake(receiveWaitMs);
            break;
        }
        if (result != SerialPort::bytesRead) break;
        take(count);
        if (tracker.inFrame() && count <= tricklingBytes) trickling = true;
    }
    running_.store(false, std::memory_order_release);
    // Whoever waits for the receiver to end hears of it.
    if (wake_) wake_();
}

bool SerialLink::sleepFor(std::chrono::microseconds time) const {
    pollfd wake{wakeFd_, POLLIN, 0};
    const timespec span{static_cast<time_t>(time.count() / 1000000),
                        static_cast<long>(time.count() % 1000000 * 1000)};
    int ready;
    do {
        ready = ppoll(&wake, 1, &span, nullptr);
    } while (ready < 0 && errno == EINTR);
    return ready == 0;
}

void SerialLink::waitForWake(int timeoutMs) const {
    pollfd wake{wakeFd_, POLLIN, 0};
    while (poll(&wake, 1, timeoutMs) < 0 && errno == EINTR) {
    }
}
