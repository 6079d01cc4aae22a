// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>

// A serial device on termios: raw 19200 8N1, no flow control, modem lines
// cleared, exclusive: locked (flock) for this open port alone, root
// included, and marked for exclusive use. Results of open follow the port
// opening steps: 0 opened, 2 cannot open, 3 settings unreadable, 4 settings
// not applied, 5 time-outs unreadable, 6 time-outs not applied. A failed open
// keeps the system's reason (errno) for the words that tell the user why; a
// port that another holds locked gives EBUSY, and nothing reached its line.
class SerialPort {
  public:
    SerialPort() = default;
    ~SerialPort() { close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    int open(const std::string& path);
    // The errno of the step that failed in the last open; 0 after a success.
    int lastError() const { return lastError_; }
    // Transmit line into break, then close; the lock goes with it.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Writes every byte, waiting until the kernel took them all.
    bool writeAll(const uint8_t* bytes, std::size_t count);

    enum ReadResult { bytesRead, timedOut, failed, woken };
    // Waits at most timeoutMs for a byte, then takes what has come, up to
    // capacity bytes (count says how many); wakeFd (when >= 0) readable ends the wait.
    ReadResult read(uint8_t* bytes, std::size_t capacity, std::size_t& count, int timeoutMs,
                    int wakeFd) const;

    // Takes the bytes that have come, up to capacity, without waiting and
    // whatever the read minimum: bytesRead, timedOut (none) or failed.
    ReadResult readWaiting(uint8_t* bytes, std::size_t capacity, std::size_t& count) const;

    // Until this many bytes (1 to 255) have come, a wait in read sees none:
    // the receive thread sleeps through a frame instead of waking per byte.
    void setReadMinimum(int bytes);

    // Where this port opens its device: ::open unless a test puts a function
    // of its own here (root opens any file, so a test cannot refuse access
    // through file modes); nullptr restores ::open.
    using SystemOpen = int (*)(const char* path, int flags);
    void setSystemOpen(SystemOpen open);

    // USB adapters hold received bytes back (FTDI's timer: 16 ms by default),
    // so every reply would wait that much more. open asks the driver for low
    // latency (ASYNC_LOW_LATENCY); this says what came of it.
    enum class LowLatency {
        notAsked,  // no port open
        notSerial, // the device has no serial driver settings (a pseudo-terminal)
        granted,
        refused, // the driver refused the flag, or did not keep it
    };
    LowLatency lowLatency() const { return lowLatency_; }
    // The driver's settings calls (TIOCGSERIAL, TIOCSSERIAL) go here: ::ioctl
    // unless a test puts a driver of its own here; nullptr restores ::ioctl.
    using SystemIoctl = int (*)(int fd, unsigned long request, void* argument);
    void setSystemIoctl(SystemIoctl ioctlCall);

  private:
    int fail(int result);
    void askLowLatency();

    int fd_ = -1;
    int lastError_ = 0;
    termios applied_{};           // the line settings as open left them
    SystemOpen open_ = nullptr;   // null: ::open
    SystemIoctl ioctl_ = nullptr; // null: ::ioctl
    LowLatency lowLatency_ = LowLatency::notAsked;
};
