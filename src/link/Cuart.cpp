#include "Cuart.h"

#include "Cfin.h"
#include "platform/Settings.h"

#include <sys/eventfd.h>
#include <unistd.h>

Cuart::Cuart() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    portPath_ = [](int portNumber) { return appSettings().portPath(portNumber).toStdString(); };
}

Cuart::~Cuart() {
    closePort();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

int Cuart::openPort(int index) {
    if (index + 1 > portCount || index < 0) return 1;
    closePort();
    const int result = port_.open(portPath_(index + 1));
    openIndex_ = port_.isOpen() ? index : -1;
    return result;
}

void Cuart::closePort() {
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

void Cuart::writePort(const uint8_t* bytes, std::size_t count) {
    // A lost write shows up as a missing reply, which the transfer retries.
    if (port_.isOpen()) port_.writeAll(bytes, count);
}

void Cuart::startReceiver() {
    if (!port_.isOpen() || running_.load(std::memory_order_acquire)) return;
    joinReceiver(); // the last one has ended; collect it
    running_.store(true, std::memory_order_release);
    receiver_ = std::thread([this] { receiveThread(); });
}

void Cuart::joinReceiver() {
    if (receiver_.joinable()) receiver_.join();
}

void Cuart::drainInto(Cfin& parser) {
    ring_.drain([&parser](uint8_t byte) { parser.parseByte(byte); });
}

void Cuart::receiveThread() {
    // Runs while a byte arrives at least every 200 ms; bytes that come while no
    // thread runs wait in the driver's queue for the next one.
    for (;;) {
        uint8_t byte = 0;
        if (port_.readByte(byte, receiveWaitMs, wakeFd_) != SerialPort::byteRead) break;
        ring_.append(byte);
    }
    running_.store(false, std::memory_order_release);
}

Cuart& cuart() {
    static Cuart instance;
    return instance;
}
