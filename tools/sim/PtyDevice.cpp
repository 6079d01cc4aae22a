#include "PtyDevice.h"
#include "sim/LineWriter.h"
#include "sim/WrlLine.h"
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
// A frame that stops arriving for this long is abandoned, so that a sender
// that lost bytes resynchronises on its next frame.
constexpr int frameGapMs = 500;

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}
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
    if (!openTerminal(error)) return false;
    if (!linkPath.empty() && !publishLink(linkPath, error)) {
        closeTerminal();
        return false;
    }
    stop_ = eventfd(0, EFD_CLOEXEC);
    if (stop_ < 0) {
        error = systemError("eventfd");
        stop();
        return false;
    }
    hungUp_ = false;
    reader_.reset();
    plan_ = FaultPlan();
    replies_ = 0;
    thread_ = std::thread([this] { run(); });
    return true;
}

bool PtyDevice::openTerminal(std::string& error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = systemError("posix_openpt");
        closeTerminal();
        return false;
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        error = systemError("ptsname");
        closeTerminal();
        return false;
    }
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        error = systemError(name);
        closeTerminal();
        return false;
    }
    // Raw, so that no line discipline turns 0x0A into 0x0D 0x0A or eats
    // control bytes before the program has set its own line settings.
    termios settings{};
    tcgetattr(slave_, &settings);
    cfmakeraw(&settings);
    cfsetspeed(&settings, B19200);
    tcsetattr(slave_, TCSANOW, &settings);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (!closeWatch_.open(slavePath_)) {
        error = systemError("inotify");
        closeTerminal();
        return false;
    }
    return true;
}

bool PtyDevice::publishLink(const std::string& linkPath, std::string& error) {
    struct stat existing {};
    if (lstat(linkPath.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            error = linkPath + ": exists and is not a link";
            return false;
        }
        ::unlink(linkPath.c_str());
    }
    if (symlink(slavePath_.c_str(), linkPath.c_str()) != 0) {
        error = systemError(linkPath.c_str());
        return false;
    }
    linkPath_ = linkPath;
    return true;
}

void PtyDevice::stop() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(stop_, &one, sizeof one);
        thread_.join();
    }
    closeTerminal();
    if (stop_ >= 0) ::close(stop_);
    stop_ = -1;
    if (!linkPath_.empty()) ::unlink(linkPath_.c_str());
    linkPath_.clear();
}

void PtyDevice::setFaults(const Faults& faults) {
    std::lock_guard lock(faultsMutex_);
    faults_ = faults;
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

void PtyDevice::run() {
    std::array<uint8_t, 512> bytes{};
    while (!hungUp_) {
        pollfd fds[3] = {{stop_, POLLIN, 0}, {master_, POLLIN, 0}, {closeWatch_.fd(), POLLIN, 0}};
        const int ready = poll(fds, 3, reader_.inFrame() ? frameGapMs : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (fds[0].revents & POLLIN) != 0) return;
        if (ready == 0) {
            reader_.reset();
            continue;
        }
        if ((fds[2].revents & POLLIN) != 0) releaseExclusiveUse();
        if ((fds[1].revents & POLLIN) == 0) continue;
        const ssize_t got = ::read(master_, bytes.data(), bytes.size());
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) return;
        takeBytes(bytes.data(), static_cast<std::size_t>(got));
    }
}

// The program opens its port for exclusive use. That mark stays on the
// terminal until its last descriptor closes, and ours never does, so without
// this a program that is not root could not open the port a second time.
// Cleared when the program closes the terminal.
void PtyDevice::releaseExclusiveUse() {
    if (closeWatch_.takeCloses()) ioctl(slave_, TIOCNXCL);
}

void PtyDevice::takeBytes(const uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count && !hungUp_; ++i) {
        if (reader_.put(bytes[i])) respond();
    }
}

void PtyDevice::respond() {
    const Faults faults = this->faults();
    const DeviceRequest& header = reader_.header();
    {
        std::lock_guard lock(faultsMutex_);
        if (observer_) {
            observer_({header,
                       std::vector<uint8_t>(reader_.data(), reader_.data() + reader_.dataCount())});
        }
    }
    if (faults.silent) {
        model_.note(header, reader_.data(), reader_.dataCount());
        return;
    }
    std::size_t size = model_.answer(header, reader_.data(), reader_.dataCount(), reply_.data());
    const ReplyFate fate = plan_.next(faults);
    if (faults.delayMs > 0 && !LineWriter::sleepFor(faults.delayMs, stop_)) return;
    if (!fate.drop) {
        if (faults.wrl) {
            uint8_t line[WrlLine::maxSize];
            const std::size_t lineSize = WrlLine::build(*faults.wrl, line);
            LineWriter::writeAll(master_, line, lineSize, faults.pace, stop_);
        }
        if (fate.corrupt) reply_[15] = static_cast<uint8_t>(reply_[15] + 1);
        LineWriter::writeAll(master_, reply_.data(), size, faults.pace, stop_);
    }
    replies_ = plan_.replies();
    if (fate.hangUpAfter) hangUp();
}

// The line goes dead: with both of our descriptors closed, the program's
// reads of the terminal fail and its writes go nowhere.
void PtyDevice::hangUp() {
    drainBeforeHangUp();
    hungUp_ = true;
    closeTerminal();
}

// Bytes on a real wire reach the program before the device goes quiet; a
// closed terminal discards what the program has not read yet, so give it a
// moment (bounded) to read the last reply.
void PtyDevice::drainBeforeHangUp() {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    while (Clock::now() - started < std::chrono::seconds(1)) {
        int queued = 0;
        ioctl(slave_, FIONREAD, &queued);
        if (queued == 0 && Clock::now() - started >= std::chrono::milliseconds(20)) return;
        if (!LineWriter::sleepFor(5, stop_)) return;
    }
}

void PtyDevice::closeTerminal() {
    closeWatch_.close();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = -1;
    master_ = -1;
}
