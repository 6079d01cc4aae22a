/*
 * Sends bytes to a non-blocking descriptor and sleeps, with one ppoll loop behind both that also
 * watches the stop descriptor. Paced bytes leave in small slices, each followed by a wait until
 * the line would have carried everything sent so far. A descriptor that takes no more is waited
 * for without a time limit, so only room, an error or a stop ends that wait.
 */
#include "LineWriter.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// A slice small enough that the wire time of a frame stays right to about a
// millisecond.
constexpr std::size_t pacedSlice = 2;

// Waits until the deadline, or for fd to become writable when events asks it;
// false when the stop descriptor woke it.
bool waitUntil(Clock::time_point deadline, int fd, short events, int stopFd) {
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd, events, 0}};
    for (;;) {
        const auto left = deadline - Clock::now();
        // The deadline counts only when events is 0; then fd isn't polled either, so callers pass
        // -1.
        if (events == 0 && left <= Clock::duration::zero()) return true;
        timespec timeout{};
        const auto ns = std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
        timeout.tv_sec = ns / 1000000000;
        timeout.tv_nsec = ns % 1000000000;
        const int ready =
            ppoll(fds, events == 0 ? 1 : 2, events == 0 ? &timeout : nullptr, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (fds[0].revents & POLLIN) != 0) return false;
        // POLLERR and POLLHUP end the wait too, leaving the next write to report the failure.
        if (events != 0 && fds[1].revents != 0) return true;
    }
}

// Multiplies before dividing to keep the fraction: 2 bytes give 2000000 / 1920 = 1041
// microseconds.
Clock::duration wireTime(std::size_t bytes) {
    return std::chrono::microseconds(bytes * 1000000 / LineWriter::bytesPerSecond);
}
} // namespace

bool LineWriter::sleepFor(int milliseconds, int stopFd) {
    return waitUntil(Clock::now() + std::chrono::milliseconds(milliseconds), -1, 0, stopFd);
}

bool LineWriter::writeAll(int fd, const uint8_t* bytes, std::size_t count, bool pace, int stopFd) {
    const auto started = Clock::now();
    std::size_t sent = 0;
    while (sent < count) {
        const std::size_t slice = pace ? std::min(pacedSlice, count - sent) : count - sent;
        const ssize_t written = ::write(fd, bytes + sent, slice);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            if (!waitUntil(Clock::now(), fd, POLLOUT, stopFd)) return false;
            continue;
        }
        if (written <= 0) return false;
        sent += static_cast<std::size_t>(written);
        // Measured from the start of the write, so one late wake-up doesn't push back the slices
        // after it.
        if (pace && !waitUntil(started + wireTime(sent), -1, 0, stopFd)) return false;
    }
    return true;
}
