// SPDX-License-Identifier: GPL-3.0-or-later
#include "PseudoTerminal.h"
#include "sim/StopSignal.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}
} // namespace

PseudoTerminal::~PseudoTerminal() {
    close();
    unpublish();
}

bool PseudoTerminal::open(std::string& error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = systemError("posix_openpt");
        close();
        return false;
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        error = systemError("ptsname");
        close();
        return false;
    }
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        error = systemError(name);
        close();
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
        close();
        return false;
    }
    return true;
}

bool PseudoTerminal::publish(const std::string& linkPath, std::string& error) {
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

void PseudoTerminal::close() {
    closeWatch_.close();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = -1;
    master_ = -1;
}

void PseudoTerminal::unpublish() {
    if (!linkPath_.empty()) ::unlink(linkPath_.c_str());
    linkPath_.clear();
}

// The program opens its port for exclusive use. That mark stays on the
// terminal until its last descriptor closes, and ours never does, so without
// this a program that is not root could not open the port a second time.
// Cleared when the program closes the terminal.
void PseudoTerminal::releaseExclusiveUse() {
    if (closeWatch_.takeCloses()) ioctl(slave_, TIOCNXCL);
}

// Bytes on a real wire reach the program before the device goes quiet; a
// closed terminal discards what the program has not read yet, so give it a
// moment (bounded) to read the last reply.
void PseudoTerminal::drain(const StopSignal& stop) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    while (Clock::now() - started < std::chrono::seconds(1)) {
        int queued = 0;
        ioctl(slave_, FIONREAD, &queued);
        if (queued == 0 && Clock::now() - started >= std::chrono::milliseconds(20)) return;
        if (!stop.sleepUntil(Clock::now() + std::chrono::milliseconds(5))) return;
    }
}
