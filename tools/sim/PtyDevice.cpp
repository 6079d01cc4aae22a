// SPDX-License-Identifier: GPL-3.0-or-later
#include "PtyDevice.h"
#include "sim/PollTimeout.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
// How long the line is watched after a paced reply.
constexpr auto watchAfterReply = std::chrono::milliseconds(2);
} // namespace

PtyDevice::PtyDevice(DeviceModel& model) : model_(model) {}

PtyDevice::~PtyDevice() {
    stop();
}

bool PtyDevice::start(const std::string& linkPath, std::string& error) {
    if (thread_.joinable()) {
        error = "the device is already running";
        return false;
    }
    if (!terminal_.open(error)) return false;
    if (!linkPath.empty() && !terminal_.publish(linkPath, error)) {
        terminal_.close();
        return false;
    }
    if (!stop_.open()) {
        error = "eventfd failed";
        stop();
        return false;
    }
    hungUp_ = false;
    closing_ = false;
    writeBlocked_ = false;
    intake_.reset();
    outgoing_.reset();
    plan_ = FaultPlan();
    replies_ = 0;
    lateness_ = PacingLateness();
    publishedBytes_ = 0;
    {
        std::lock_guard lock(latenessMutex_);
        publishedLateness_ = lateness_;
    }
    requestBytes_ = 0;
    replyBytes_ = 0;
    thread_ = std::thread([this] { run(); });
    return true;
}

void PtyDevice::stop() {
    if (thread_.joinable()) {
        stop_.raise();
        thread_.join();
    }
    terminal_.close();
    stop_.close();
    terminal_.unpublish();
}

void PtyDevice::setFaults(const Faults& faults) {
    std::lock_guard lock(faultsMutex_);
    faults_ = faults;
    ++faultsVersion_;
    model_.setRefusing(faults.refuseAll);
}

Faults PtyDevice::faults() const {
    std::lock_guard lock(faultsMutex_);
    return faults_;
}

void PtyDevice::setObserver(Observer observer) {
    std::lock_guard lock(faultsMutex_);
    observer_ = std::move(observer);
}

void PtyDevice::setTimingObserver(TimingObserver observer) {
    std::lock_guard lock(faultsMutex_);
    timingObserver_ = std::move(observer);
}

PacingLateness PtyDevice::pacingLateness() const {
    std::lock_guard lock(latenessMutex_);
    return publishedLateness_;
}

WireCounts PtyDevice::wireCounts() const {
    return {requestBytes_.load(), replyBytes_.load()};
}

void PtyDevice::run() {
    // A paced byte goes out when its time has come, not up to the kernel's
    // default 50 us later: the line's timing is what this thread is for.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // The thread's copy of the faults, taken again only when they change: a
    // paced line wakes the thread for every byte. Its rules count the
    // requests they pick, from nought again after every setFaults().
    Faults faults;
    unsigned version = faultsVersion_ - 1;
    for (;;) {
        if (version != faultsVersion_) {
            std::lock_guard lock(faultsMutex_);
            faults = faults_;
            version = faultsVersion_;
        }
        const auto now = Clock::now();
        takeDueRequests(now, faults);
        const bool wasSending = !outgoing_.empty();
        if (!sendDueReplies(now)) return;
        // A device hears a request's first byte as it comes; this thread,
        // asleep in ppoll, hears it a wake-up later (0.1 ms and more on a
        // busy machine), and a paced request would start that much late. A
        // program's next request follows a reply within a millisecond or
        // so: until then the thread watches the line instead of sleeping.
        if (wasSending && outgoing_.empty() && faults.pacesRequests())
            watchLineUntil_ = now + watchAfterReply;
        if (closing_ && outgoing_.empty()) {
            hangUp();
            return;
        }
        bool readable = false;
        if (!waitForWork(readable)) return;
        if (readable && !readRequests(faults)) return;
    }
}

// Once the last reply before a hang-up is queued the device takes nothing
// more; while the reply queue is full it takes nothing either, as a device
// busy answering would.
void PtyDevice::takeDueRequests(Clock::time_point now, Faults& faults) {
    RequestIntake::Completed completed;
    while (!closing_ && outgoing_.hasRoom() && intake_.takeDue(now, completed, lateness_))
        respond(completed, faults);
    intake_.abandonStalledFrame(now);
}

void PtyDevice::respond(const RequestIntake::Completed& completed, Faults& faults) {
    const RequestReader& reader = intake_.reader();
    const DeviceRequest& header = reader.header();
    const ReplyFate fate = plan_.next(faults, header);
    {
        std::lock_guard lock(faultsMutex_);
        if (observer_) {
            observer_(
                {header, std::vector<uint8_t>(reader.data(), reader.data() + reader.dataCount())});
        }
    }
    // The request is in the log (the observer flushed it): a test that sees
    // it there finds the device stopped, or about to stop, before its reply.
    if (fate.stopFirst) ::raise(SIGSTOP);
    ExchangeTiming timing;
    timing.request = plan_.requests();
    timing.firstRead = completed.firstRead;
    timing.lastRead = completed.lastRead;
    timing.received = completed.received;
    timing.due = completed.received + std::chrono::milliseconds(fate.delayMs);
    timing.start = timing.end = timing.due;
    if (fate.answer) {
        answer(fate, faults, timing);
    } else {
        model_.note(header, reader.data(), reader.dataCount());
    }
    std::lock_guard lock(faultsMutex_);
    if (timingObserver_) timingObserver_(timing);
}

// The model answers at once; the reply (behind its "WRL: " line, if any)
// joins the queue unless the fault drops it.
void PtyDevice::answer(const ReplyFate& fate, const Faults& faults, ExchangeTiming& timing) {
    const RequestReader& reader = intake_.reader();
    std::size_t lineSize = 0;
    if (faults.wrl) lineSize = WrlLine::build(*faults.wrl, reply_.data());
    uint8_t* frame = reply_.data() + lineSize;
    const std::size_t frameSize =
        model_.answer(reader.header(), reader.data(), reader.dataCount(), frame);
    if (fate.corrupt) frame[15] = static_cast<uint8_t>(frame[15] + 1);
    if (!fate.drop) {
        timing.answered = true;
        timing.replyBytes = lineSize + frameSize;
        const ReplyQueue::Placement placement =
            outgoing_.queue(reply_.data(), timing.replyBytes, timing.due, faults.pace,
                            std::chrono::milliseconds(faults.adapterLatencyMs));
        timing.start = placement.start;
        timing.end = placement.end;
    }
    replies_ = plan_.replies();
    if (fate.hangUpAfter) closing_ = true;
}

bool PtyDevice::sendDueReplies(Clock::time_point now) {
    if (writeBlocked_) return true;
    uint64_t written = 0;
    const ReplyQueue::Sent sent = outgoing_.sendDue(terminal_.master(), now, lateness_, written);
    // The lateness first, so whoever sees the count sees the lateness of
    // the same bytes.
    publishLateness();
    replyBytes_ += written;
    writeBlocked_ = sent == ReplyQueue::Sent::blocked;
    return sent != ReplyQueue::Sent::failed;
}

// Sleeps until a byte falls due, the program sends or reads, or stop();
// false on stop. readable: request bytes wait to be read.
bool PtyDevice::waitForWork(bool& readable) {
    std::optional<Clock::time_point> deadline;
    const auto earliest = [&deadline](std::optional<Clock::time_point> t) {
        if (t && (!deadline || *t < *deadline)) deadline = t;
    };
    if (!closing_ && outgoing_.hasRoom()) earliest(intake_.nextDeadline());
    if (!writeBlocked_) earliest(outgoing_.nextDue());
    const auto now = Clock::now();
    if (now < watchLineUntil_) {
        // Watching yields the processor at every look: the kernel's work
        // that moves the reply's last bytes to the program waits on it.
        sched_yield();
        earliest(now);
    }

    short lineEvents = writeBlocked_ ? POLLOUT : 0;
    if (!closing_ && intake_.room() > 0) lineEvents |= POLLIN;
    pollfd fds[3] = {{stop_.fd(), POLLIN, 0},
                     {terminal_.master(), lineEvents, 0},
                     {terminal_.closeNotices(), POLLIN, 0}};
    timespec timeout{};
    if (deadline) timeout = PollTimeout::until(*deadline);
    const int ready = ppoll(fds, 3, deadline ? &timeout : nullptr, nullptr);
    if (ready < 0) return errno == EINTR;
    if ((fds[0].revents & POLLIN) != 0) return false;
    if ((fds[2].revents & POLLIN) != 0) terminal_.releaseExclusiveUse();
    if ((fds[1].revents & POLLOUT) != 0) writeBlocked_ = false;
    readable = (lineEvents & POLLIN) != 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return true;
}

bool PtyDevice::readRequests(const Faults& faults) {
    std::array<uint8_t, 4096> bytes;
    const ssize_t got =
        ::read(terminal_.master(), bytes.data(), std::min(bytes.size(), intake_.room()));
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    if (got == 0) return false;
    intake_.arrive(bytes.data(), static_cast<std::size_t>(got), Clock::now(),
                   faults.pacesRequests());
    requestBytes_ += static_cast<uint64_t>(got);
    return true;
}

void PtyDevice::publishLateness() {
    if (lateness_.bytes == publishedBytes_) return;
    publishedBytes_ = lateness_.bytes;
    std::lock_guard lock(latenessMutex_);
    publishedLateness_ = lateness_;
}

// The line goes dead: with both of our descriptors closed, the program's
// reads of the terminal fail and its writes go nowhere.
void PtyDevice::hangUp() {
    terminal_.drain(stop_);
    terminal_.close();
    // Whoever sees the flag finds the line gone.
    hungUp_ = true;
}
