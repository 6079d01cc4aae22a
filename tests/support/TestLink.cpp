// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestLink.h"

#include "platform/Settings.h"

std::string testPortPath(int portNumber) {
    return AppSettings::load().portPath(portNumber).toStdString();
}

Timing quickTiming() {
    using std::chrono::milliseconds;
    return Timing::scaled(milliseconds(150), milliseconds(1500), milliseconds(50),
                          milliseconds(2000));
}

Timing fastPollTiming() {
    // Everything but the two members set below keeps the default of Timing.
    Timing timing;
    timing.pollPeriod = std::chrono::milliseconds(20);
    timing.pollOnClockSecond = false;
    return timing;
}

TestLink::TestLink(const Edition& edition, const Timing& timing)
    : link(edition, testPortPath, timing) {
    // Set before the ticking starts, so that the first tick already has a poster to report to.
    link.setPoster(&poster);
    link.startTicking();
}

TestLink::~TestLink() {
    // Ticks end before the port closes, and the poster is detached last; link, declared after
    // poster, is also destroyed before it.
    link.stopTicking();
    link.port().closePort();
    link.setPoster(nullptr);
}
