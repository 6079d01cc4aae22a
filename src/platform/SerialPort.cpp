// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int systemOpen(const char* path, int flags) {
    return ::open(path, flags);
}

int systemIoctl(int fd, unsigned long request, void* argument) {
    return ::ioctl(fd, request, argument);
}

// DTR and RTS held inactive; a device without modem lines (a pseudo-terminal)
// refuses the ioctl, which is not a failure.
void clearModemLines(int fd) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lines);
}

void setLineSettings(termios& tio) {
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &=
        ~(IXON | IXOFF | IXANY | IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
}

} // namespace

int SerialPort::open(const std::string& path) {
    close();
    lastError_ = 0;
    lowLatency_ = LowLatency::notAsked;
    if (path.empty()) {
        lastError_ = ENOENT;
        return 2;
    }
    const int fd =
        (open_ ? open_ : systemOpen)(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(2);
    // One process per port: two programs on one line take each other's
    // replies. The kernel's exclusive mark below does not keep root out; the
    // lock does, and it is taken before anything (settings, break) touches
    // the line.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lastError_ = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return 2;
    }
    if (ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        const int result = fail(2);
        ::close(fd);
        return result;
    }
    fd_ = fd;
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) return fail(3);
    setLineSettings(tio);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) return fail(4);
    clearModemLines(fd_);
    // The read and write waits are ours (poll), so the driver's own time-outs are
    // VMIN/VTIME; with O_NONBLOCK they must read back as set.
    termios applied{};
    if (tcgetattr(fd_, &applied) != 0) return fail(5);
    applied.c_cc[VMIN] = 0;
    applied.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &applied) != 0) return fail(6);
    applied_ = applied;
    askLowLatency();
    return 0;
}

// A driver that refuses is no failure of the open: the line works, only the
// replies wait longer.
void SerialPort::askLowLatency() {
    const SystemIoctl call = ioctl_ ? ioctl_ : systemIoctl;
    serial_struct serial{};
    if (call(fd_, TIOCGSERIAL, &serial) != 0) {
        lowLatency_ = LowLatency::notSerial;
        return;
    }
    if (!(serial.flags & ASYNC_LOW_LATENCY)) {
        serial.flags |= ASYNC_LOW_LATENCY;
        if (call(fd_, TIOCSSERIAL, &serial) != 0) {
            lowLatency_ = LowLatency::refused;
            return;
        }
        // Some drivers take the call and drop the flag.
        serial = serial_struct{};
        if (call(fd_, TIOCGSERIAL, &serial) != 0 || !(serial.flags & ASYNC_LOW_LATENCY)) {
            lowLatency_ = LowLatency::refused;
            return;
        }
    }
    lowLatency_ = LowLatency::granted;
}

void SerialPort::setSystemIoctl(SystemIoctl ioctlCall) {
    ioctl_ = ioctlCall;
}

int SerialPort::fail(int result) {
    lastError_ = errno;
    return result;
}

void SerialPort::setSystemOpen(SystemOpen open) {
    open_ = open;
}

void SerialPort::setReadMinimum(int bytes) {
    if (fd_ < 0) return;
    applied_.c_cc[VMIN] = static_cast<cc_t>(bytes < 1 ? 1 : bytes > 255 ? 255 : bytes);
    applied_.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &applied_);
}

void SerialPort::close() {
    if (fd_ < 0) return;
    tcsendbreak(fd_, 0);
    // A child forked but not yet past its exec shares the descriptor; the
    // port is free once we close it all the same.
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    lowLatency_ = LowLatency::notAsked;
}

bool SerialPort::writeAll(const uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                return false;
            continue;
        }
        return false;
    }
    tcdrain(fd_);
    return true;
}

SerialPort::ReadResult SerialPort::read(uint8_t* bytes, std::size_t capacity, std::size_t& count,
                                        int timeoutMs, int wakeFd) const {
    count = 0;
    pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t watched = wakeFd >= 0 ? 2 : 1;
    int ready;
    do {
        ready = poll(p, watched, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return failed;
    if (ready == 0) return timedOut;
    if (watched == 2 && p[1].revents) return woken;
    if (p[0].revents & POLLIN) return readWaiting(bytes, capacity, count);
    return failed; // POLLHUP, POLLERR, POLLNVAL: the line is gone
}

SerialPort::ReadResult SerialPort::readWaiting(uint8_t* bytes, std::size_t capacity,
                                               std::size_t& count) const {
    count = 0;
    // The driver hands the bytes over in small pieces: take all that have
    // come, so one wake-up takes one burst. The descriptor does not block, so
    // a read minimum not yet reached still hands over what is there.
    while (count < capacity) {
        const ssize_t n = ::read(fd_, bytes + count, capacity - count);
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (count > 0 || (n < 0 && errno == EAGAIN)) break;
        return failed;
    }
    return count > 0 ? bytesRead : timedOut;
}
