// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "relay-sim/RelayServer.h"
#include "relay-sim/RelayService.h"
#include "sim/DeviceModel.h"
#include "support/SimPort.h"
#include "support/gui/TestHost.h"

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A control of a page by its number; fails the test when there is none.
template <class Widget> Widget* control(QWidget* page, int number) {
    auto* found = page->findChild<Widget*>(QString::number(number));
    EXPECT_NE(found, nullptr) << "control " << number;
    return found;
}

inline void click(QWidget* page, int number) {
    if (auto* button = control<QPushButton>(page, number)) button->click();
}

// Bytes into the device's memory, as if the device had them all along.
void poke(DeviceModel& device, uint32_t address, const std::vector<uint8_t>& bytes);

// Every request the device saw, one line each ("kind 1 r address 57600 length 60 data ").
std::vector<std::string> seenRequests(const DeviceModel& device);

// The pages' serial path: the simulated device on a pty mapped as com3 and
// opened on the host's link.
struct SerialBench {
    explicit SerialBench(const Timing& timing = fastPollTiming());
    bool ready() const { return opened; }
    DeviceModel& device() { return port.model; }

    SimPort port{3};
    TestHost host;
    RecordingPoster& poster = host.poster();
    bool opened = false;
};

// The pages' server path: no port open, relay-sim on loopback with a
// simulated device of its own behind it.
struct RelayBench {
    RelayBench();
    ~RelayBench();
    bool ready() const { return started; }
    // Texts the pages and the session posted for the status field.
    int posted(int textNumber) const;
    // Waits (bounded) until text textNumber has been posted count times.
    bool waitPosted(int textNumber, int count);

    DeviceModel device;
    RelayService service{device};
    RelayServer server{service};
    TestHost host;
    RecordingPoster& poster = host.poster();
    bool started = false;
};
