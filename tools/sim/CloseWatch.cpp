// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloseWatch.h"
#include <sys/inotify.h>
#include <unistd.h>

// Watches one path through inotify for closes by writers and by readers. open() drops an earlier
// watch first, so it can be called again, and on failure leaves no descriptor behind. takeCloses()
// relies on the non-blocking descriptor: it reads until nothing is left, then reports.
bool CloseWatch::open(const std::string& path) {
    close();
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    if (inotify_add_watch(fd_, path.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        close();
        return false;
    }
    return true;
}

void CloseWatch::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool CloseWatch::takeCloses() {
    alignas(inotify_event) char events[1024];
    bool closed = false;
    for (;;) {
        const ssize_t got = ::read(fd_, events, sizeof events);
        if (got <= 0) return closed;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            closed = closed || (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) != 0;
            // Events vary in size: len bytes of name follow the fixed part.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
