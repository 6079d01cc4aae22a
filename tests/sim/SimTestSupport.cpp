// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimTestSupport.h"
#include "link/Frame.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace simtest {

// Gives the simulator tests their frames, temporary folder, child processes and serial client.
// request and frame make the bytes to send, and split turns received bytes back into pieces.
// LineClient gathers bytes from a non-blocking descriptor; readUntil and readTimed run split over
// the whole stream after each read, because a piece may be spread over several reads. The waiting
// helpers measure their bounds on the steady clock, so a change of the system time does not affect
// them.
DeviceRequest request(uint8_t kind, char command, uint32_t address, uint32_t length,
                      const char* password) {
    DeviceRequest r;
    // Takes at most four characters; a shorter password leaves the remaining places as
    // DeviceRequest initialises them.
    for (std::size_t i = 0; i < 4 && password[i] != 0; ++i)
        r.password[i] = password[i];
    r.kind = kind;
    r.command = static_cast<uint8_t>(command);
    r.address = address;
    r.length = length;
    return r;
}

Bytes frame(const DeviceRequest& request, const Bytes& data) {
    // Sized for header, data and trailer first, then cut to the length that build returns.
    Bytes out(Frame::headerSize + data.size() + 3);
    out.resize(
        Frame::build(request, data.empty() ? nullptr : data.data(), data.size(), out.data()));
    return out;
}

Bytes bytesOf(const std::string& text, bool withZero) {
    Bytes out(text.begin(), text.end());
    if (withZero) out.push_back(0);
    return out;
}

std::vector<Piece> split(const Bytes& stream) {
    std::vector<Piece> pieces;
    std::size_t at = 0;
    while (at < stream.size()) {
        Piece piece;
        if (stream[at] == 'W') {
            const auto end = std::find(stream.begin() + at, stream.end(), uint8_t(0x0A));
            // An unfinished line or frame ends the split without a piece; a later call with more
            // bytes finds it whole.
            if (end == stream.end()) break;
            piece.isLine = true;
            // Drops the five characters of "WRL: " and the byte before the line feed: "WRL:
            // OK\r\n" gives "OK".
            piece.data.assign(stream.begin() + at + 5, end - 1);
            at = end - stream.begin() + 1;
        } else {
            if (stream.size() - at < Frame::headerSize) break;
            const uint8_t* h = stream.data() + at;
            piece.header = Frame::parseHeader(h);
            // Wrong sums are recorded, not rejected, so a test can examine a damaged frame too.
            piece.headerSumOk = h[15] == Frame::sum8(h, 15) && h[16] == 0x0A;
            const std::size_t n = piece.header.length;
            // Data is followed by its sum and a line feed, but an empty frame has neither: length
            // 198 takes 17 + 198 + 2 = 217 bytes, length 0 just 17.
            const std::size_t size = Frame::headerSize + (n > 0 ? n + 2 : 0);
            if (stream.size() - at < size) break;
            piece.data.assign(h + Frame::headerSize, h + Frame::headerSize + n);
            piece.dataSumOk = n == 0 || (h[17 + n] == Frame::sum8(h + 17, n) && h[18 + n] == 0x0A);
            at += size;
        }
        pieces.push_back(piece);
    }
    return pieces;
}

TempFolder::TempFolder() {
    // mkdtemp replaces the X characters in place, so this must be a writable array. On failure
    // path stays empty, and the destructor then removes nothing.
    char pattern[] = "/tmp/sim-test-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path = pattern;
}

TempFolder::~TempFolder() {
    if (!path.empty()) std::filesystem::remove_all(path);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the clock, so it runs at least once even with a bound of
    // zero. A call that blocks is not cut short.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, so callers can poll for output before it
    // exists.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

pid_t spawnProgram(const std::string& program, std::vector<std::string> arguments,
                   const std::string& out, const std::string& errors) {
    arguments.insert(arguments.begin(), program);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        // The pointers refer to the child's own copy of arguments, which must stay unchanged until
        // execv; the list has to end in a null pointer.
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // _exit skips the exit handlers and stdio buffers inherited from the parent. Status 126
        // means a failed redirection, 127 a failed execv; the caller collects it with waitpid.
        if (!out.empty() && std::freopen(out.c_str(), "w", stdout) == nullptr) _exit(126);
        if (!errors.empty() && std::freopen(errors.c_str(), "w", stderr) == nullptr) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

LineClient::LineClient(const std::string& path) {
    // O_NOCTTY keeps the terminal from becoming the controlling one; O_NONBLOCK lets reads return
    // at once when nothing is there.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    termios settings{};
    tcgetattr(fd_, &settings);
    // Raw mode turns off echo, line buffering and newline translation, which would alter binary
    // frames.
    cfmakeraw(&settings);
    tcsetattr(fd_, TCSANOW, &settings);
}

LineClient::~LineClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineClient::send(const Bytes& bytes) {
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

Bytes LineClient::readUntil(const std::function<bool(const std::vector<Piece>&)>& done,
                            std::chrono::milliseconds bound) {
    Bytes stream;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // done sees an empty list before the first read. The bytes gathered are returned even if the
    // bound passes, and may run past the piece that satisfied done.
    while (!done(split(stream))) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fds{fd_, POLLIN, 0};
        if (poll(&fds, 1, static_cast<int>(left.count())) <= 0) continue;
        uint8_t chunk[512];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got <= 0) break;
        stream.insert(stream.end(), chunk, chunk + got);
    }
    return stream;
}

std::vector<TimedPiece> LineClient::readTimed(std::size_t count, std::chrono::milliseconds bound) {
    Bytes stream;
    std::vector<TimedPiece> timed;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (timed.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd fds{fd_, POLLIN, 0};
        if (poll(&fds, 1, 10) <= 0) continue;
        uint8_t chunk[512];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got <= 0) continue;
        const auto now = std::chrono::steady_clock::now();
        stream.insert(stream.end(), chunk, chunk + got);
        const std::vector<Piece> pieces = split(stream);
        // Earlier pieces keep their places when bytes are appended, so only the new ones get a
        // time. Pieces completed by the same read share it, and the result can exceed count.
        for (std::size_t i = timed.size(); i < pieces.size(); ++i)
            timed.push_back({pieces[i], now});
    }
    return timed;
}

bool LineClient::readsEnd(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fds{fd_, POLLIN, 0};
        // The result can be ignored: without data the read fails with EAGAIN and the loop goes on.
        // Bytes that do arrive are discarded.
        poll(&fds, 1, 10);
        uint8_t chunk[512];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
    return false;
}

} // namespace simtest
