// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/RequestReader.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A device on a pseudo-terminal of the test's own that answers each request
// with whatever bytes the script gives: replies no real device sends, to
// show what the link does with them. Requests are counted from 1.
class ScriptedDevice {
  public:
    using Script = std::function<std::vector<uint8_t>(int request, const DeviceRequest& header)>;

    explicit ScriptedDevice(Script script);
    ~ScriptedDevice();
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    bool started() const { return !terminalPath_.empty(); }
    const std::string& terminalPath() const { return terminalPath_; }
    int requests() const { return requests_.load(); }

  private:
    void run();

    Script script_;
    int master_ = -1;
    int terminal_ = -1; // kept open, so the line lives while the program reopens it
    int stop_ = -1;
    std::string terminalPath_;
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// A reply frame: kind, status and data as given, the password bytes 0958.
std::vector<uint8_t> replyFrame(uint8_t kind, uint8_t status, const std::vector<uint8_t>& data);
// A reply header with a valid sum that announces length data bytes.
std::vector<uint8_t> headerAnnouncing(uint8_t kind, uint32_t length);
