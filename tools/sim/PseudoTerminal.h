// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/CloseWatch.h"
#include <string>

class StopSignal;

// The pseudo-terminal pair of the simulated device. The program opens the
// terminal side (the slave, published as a symbolic link) like a serial
// port; the device reads and writes the master side, which is non-blocking.
//
// The device keeps a descriptor of the slave open itself, so the terminal
// lives on while the program opens and closes it.
class PseudoTerminal {
  public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool open(std::string& error);
    // Publishes the slave at linkPath; an earlier link there is replaced, any
    // other file is left alone and is an error.
    bool publish(const std::string& linkPath, std::string& error);
    // Closes both sides; the link stays until unpublish().
    void close();
    void unpublish();

    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    // Readable when the program has closed the terminal.
    int closeNotices() const { return closeWatch_.fd(); }
    void releaseExclusiveUse();
    // Waits (bounded) until the program has read what the device wrote.
    void drain(const StopSignal& stop);

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    CloseWatch closeWatch_;
};
