#include "SerialLink.h"

#include "LinkTrace.h"
#include "ReplyParser.h"

#include <array>
#include <cerrno>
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
    port_.close();
    openIndex_ = -1;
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

void SerialLink::receiveThread() {
    // Runs while a byte arrives at least every 200 ms; bytes that come while no
    // thread runs wait in the driver's queue for the next one. A read takes
    // every byte that has come (the driver hands them over in bursts). The window is
    // woken once a burst of bytes pauses (2 ms without a byte), not per byte.
    bool unannounced = false;
    uint8_t bytes[64];
    for (;;) {
        std::size_t count = 0;
        const auto result = port_.read(bytes, sizeof bytes, count,
                                       unannounced ? burstPauseMs : receiveWaitMs, wakeFd_);
        if (result == SerialPort::timedOut && unannounced) {
            unannounced = false;
            if (wake_ && !wakePending_.exchange(true, std::memory_order_acq_rel)) wake_();
            continue;
        }
        if (result == SerialPort::failed) {
            // A line that is gone (unplugged adapter, hung-up terminal) fails
            // every read at once; waiting out the quiet-line time before ending
            // keeps the ticks from starting a thread every 15 ms.
            waitForWake(receiveWaitMs);
            break;
        }
        if (result != SerialPort::bytesRead) break;
        for (std::size_t i = 0; i < count; ++i)
            ring_.append(bytes[i]);
        unannounced = true;
    }
    running_.store(false, std::memory_order_release);
    // Whoever waits for the receiver to end hears of it.
    if (wake_) wake_();
}

void SerialLink::waitForWake(int timeoutMs) const {
    pollfd wake{wakeFd_, POLLIN, 0};
    while (poll(&wake, 1, timeoutMs) < 0 && errno == EINTR) {
    }
}
