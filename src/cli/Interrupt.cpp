// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interrupt.h"

#include "ExitCode.h"

#include <csignal>
#include <unistd.h>

namespace {
// A signal handler may touch nothing but lock-free atomics.
std::atomic<bool> interrupted{false};
std::atomic<int> signalsSeen{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void onSignal(int) {
    if (signalsSeen.fetch_add(1) > 0) _exit(ExitCode::interrupted);
    interrupted.store(true);
}
} // namespace

namespace Interrupt {

void install() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A wait in poll() is resumed; the link looks at the flag between chunks.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<bool>& flag() {
    return interrupted;
}

} // namespace Interrupt
