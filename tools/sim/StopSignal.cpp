// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignal.h"
#include "sim/PollTimeout.h"
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Signals through an eventfd whose counter is not read here, so once raised it stays readable and
// later sleeps return false at once, until open() makes a new descriptor.
bool StopSignal::open() {
    close();
    fd_ = eventfd(0, EFD_CLOEXEC);
    return fd_ >= 0;
}

void StopSignal::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void StopSignal::raise() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd_, &one, sizeof one);
}

bool StopSignal::sleepUntil(std::chrono::steady_clock::time_point deadline) const {
    pollfd stop{fd_, POLLIN, 0};
    for (;;) {
        const timespec timeout = PollTimeout::until(deadline);
        const int ready = ppoll(&stop, 1, &timeout, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready != 0) return false;
        // A timeout counts only once the clock has reached the deadline; otherwise the wait
        // repeats.
        if (std::chrono::steady_clock::now() >= deadline) return true;
    }
}
