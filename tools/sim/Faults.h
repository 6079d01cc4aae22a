// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/LateReplies.h"
#include "sim/RequestRule.h"
#include <optional>
#include <string>
#include <vector>

// Replies to the requests a rule picks leave this much later.
struct LateRule {
    RequestRule requests;
    int ms = 0;
};

// The named faults a test or the demo can give the simulated device. A fault
// aimed at one block picks its requests by rule (kind, command, address);
// the counted forms remain for faults whose point is the count. Counts are of
// replies the device has made, from 1, except where a field says requests; 0
// switches a fault off.
struct Faults {
    bool pace = false;              // bytes cross the line at 19200 baud (1920 bytes a second)
    bool paceRepliesOnly = false;   // with pace: requests arrive at once, only replies are paced
    int delayMs = 0;                // every reply leaves this much later
    LateReplies late;               // replies to these requests (counted as received) leave late
    int dropEvery = 0;              // every n-th reply is never sent
    int corruptEvery = 0;           // every n-th reply has a wrong header sum
    std::optional<std::string> wrl; // a "WRL: " line with this text before every reply
    int hangUpAfter = 0;            // the line goes dead after the n-th reply
    std::vector<LateRule> lateTo;   // replies to the requests these pick leave late
    // The line goes dead after the reply to a request this picks.
    std::optional<RequestRule> hangUpAfterReplyTo;
    // The device stops (SIGSTOP) on a request this picks, before it answers:
    // whatever the machine's load, the program is then held at that request
    // until a test continues the device.
    std::optional<RequestRule> stopAt;
    bool silent = false;    // requests are received, nothing is answered
    bool refuseAll = false; // every request is answered 'h'
    // A USB adapter's hold-back timer on the replies: received bytes reach the
    // program when this long passes without a new one, or when 62 are held.
    int adapterLatencyMs = 0;

    bool pacesRequests() const { return pace && !paceRepliesOnly; }
};

// What happens to the reply to one request under the faults.
struct ReplyFate {
    bool answer = true; // false: the device stays silent
    bool drop = false;
    bool corrupt = false;
    bool hangUpAfter = false;
    bool stopFirst = false; // the device stops before it answers
    int delayMs = 0;        // after the request is complete, before the reply may start
};

// Counts requests and replies and tells each reply's fate.
class FaultPlan {
  public:
    // The fate of the reply to the next request the device receives; the
    // faults' rules count the requests they pick.
    ReplyFate next(Faults& faults, const DeviceRequest& request);
    int requests() const { return requests_; }
    int replies() const { return replies_; }

  private:
    int requests_ = 0;
    int replies_ = 0;
};
