// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/DeviceModel.h"
#include "sim/PtyDevice.h"
#include <QTemporaryDir>
#include <string>

class DeviceLink;

// The simulated device on a real pseudo-terminal, mapped as port comN in the
// settings of this test process (XDG_CONFIG_HOME is the test's own folder).
class SimPort {
  public:
    explicit SimPort(int portNumber = 3);
    ~SimPort();

    bool started() const { return started_; }
    int portNumber() const { return portNumber_; }
    // Opens the mapped port on the program's side.
    int open(DeviceLink& link);
    std::string linkPath() const;

    DeviceModel model;
    PtyDevice device{model};

  private:
    QTemporaryDir dir_;
    int portNumber_;
    bool started_ = false;
};

// Writes ports/comN into the settings file.
void mapPort(int portNumber, const std::string& path);
