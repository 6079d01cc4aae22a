// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedDevice.h"

#include "link/Frame.h"

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

// Plays the device on a pseudo-terminal: a thread reads requests from the master side, lets the
// script choose the reply and writes it back. If the terminal cannot be set up, the constructor
// returns with terminalPath_ empty and no thread, which started() reports. The thread starts last
// because run uses the descriptors opened before it.
ScriptedDevice::ScriptedDevice(Script script) : script_(std::move(script)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::array<char, 64> name{};
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name.data(), name.size()) != 0)
        return;
    terminal_ = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0) return;
    // Without raw mode the terminal could echo bytes or translate carriage returns and line feeds,
    // which would damage binary frames.
    termios raw{};
    tcgetattr(terminal_, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminal_, TCSANOW, &raw);
    stop_ = eventfd(0, EFD_CLOEXEC);
    terminalPath_ = name.data();
    thread_ = std::thread([this] { run(); });
}

ScriptedDevice::~ScriptedDevice() {
    // After a failed start there is no thread to stop. Otherwise the write wakes poll, and the
    // join must come before the descriptors are closed, as run still uses them.
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stop_, &one, sizeof one);
        thread_.join();
    }
    for (int fd : {terminal_, master_, stop_})
        if (fd >= 0) ::close(fd);
}

void ScriptedDevice::run() {
    RequestReader reader;
    std::array<uint8_t, 512> bytes;
    for (;;) {
        pollfd watched[2] = {{master_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) continue;
        if (watched[1].revents) return;
        const ssize_t count = ::read(master_, bytes.data(), bytes.size());
        if (count <= 0) continue;
        for (ssize_t i = 0; i < count; ++i) {
            // One read may bring part of a request or several; put returns true at the byte that
            // completes one.
            if (!reader.put(bytes[static_cast<std::size_t>(i)])) continue;
            // Counted before the reply is written, so whoever has received a reply also finds its
            // request in requests().
            const int request = ++requests_;
            const std::vector<uint8_t> reply = script_(request, reader.header());
            std::size_t done = 0;
            // write may take only part of the reply, so the rest is sent in further rounds.
            while (done < reply.size()) {
                const ssize_t n = ::write(master_, reply.data() + done, reply.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
        }
    }
}

std::vector<uint8_t> replyFrame(uint8_t kind, uint8_t status, const std::vector<uint8_t>& data) {
    DeviceRequest header;
    header.password = {'0', '9', '5', '8'};
    header.kind = kind;
    header.length = static_cast<uint32_t>(data.size());
    header.command = status;
    std::vector<uint8_t> frame(Frame::headerSize + data.size() + 3);
    frame.resize(
        Frame::build(header, data.empty() ? nullptr : data.data(), data.size(), frame.data()));
    return frame;
}

std::vector<uint8_t> headerAnnouncing(uint8_t kind, uint32_t length) {
    DeviceRequest header;
    header.kind = kind;
    header.length = length;
    header.command = 'a';
    std::vector<uint8_t> frame(Frame::headerSize);
    Frame::build(header, nullptr, 0, frame.data());
    return frame;
}
