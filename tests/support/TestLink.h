// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/DeviceLink.h"
#include "support/RecordingPoster.h"
#include "texts/Edition.h"

#include <string>

// Where port number n lives in the settings of this test process, read at
// every open: tests map the simulated device on a port as they go.
std::string testPortPath(int portNumber);

// Waits short enough for tests whose silent devices, hang-ups and slow
// servers are not about the real time (reply 150 ms, relay answer 1.5 s,
// status poll 50 ms, connect 2 s).
Timing quickTiming();
// The real reply waits, but a relay status poll every 20 ms: for tests of the
// pages through relay-sim, whose answers are ready at once.
Timing fastPollTiming();

// A device link as the main window owns one, on a tick of its own, with a
// poster that records what the link and the relay session report.
struct TestLink {
    explicit TestLink(const Edition& edition = Edition::czech(),
                      const Timing& timing = Timing::standard());
    ~TestLink();

    RecordingPoster poster;
    DeviceLink link;
};
