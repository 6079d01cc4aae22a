// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <array>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// A pseudo-terminal of the test's own: the master stays with the test, the
// terminal (/dev/pts/N) is the port under test.
class Terminal {
  public:
    Terminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        std::array<char, 64> name{};
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
            ptsname_r(master_, name.data(), name.size()) != 0)
            return;
        path_ = QString::fromLocal8Bit(name.data());
    }
    ~Terminal() {
        if (held_ >= 0) ::close(held_);
        if (master_ >= 0) ::close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool isOpen() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    // The other end: what the port sends comes out here.
    int master() const { return master_; }
    // Opens the terminal side in this process as well, until the end.
    bool holdTerminalSide() {
        if (held_ < 0)
            held_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        return held_ >= 0;
    }

  private:
    int master_ = -1;
    int held_ = -1;
    QString path_;
};
