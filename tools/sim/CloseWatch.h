// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Tells when some process closes a file, here the terminal the program uses
// as its serial port.
class CloseWatch {
  public:
    CloseWatch() = default;
    ~CloseWatch() { close(); }
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

    bool open(const std::string& path);
    void close();
    // Readable when a close has happened since the last takeCloses().
    int fd() const { return fd_; }
    // Consumes the pending notices; true when at least one was a close.
    bool takeCloses();

  private:
    int fd_ = -1;
};
