// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/DeviceModel.h"
#include "sim/Faults.h"
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The faults both simulators take on their command lines that are aimed at
// requests by rule (see RequestRule::parse for the text of one):
//   --refuse RULE          the requests picked are answered 'h'
//   --store-other RULE[,byte=OFFSET:VALUE|invert]
//                          the memory writes picked are acknowledged, but
//                          their data is stored changed (inverted unless
//                          byte= says otherwise)
//   --late-to RULE,ms=D    the replies to the requests picked come D ms late
//   --hangup-after RULE    the line goes dead after the reply to a request
//                          picked (dornak-sim only)
//   --stop-at RULE         the device stops its own process (SIGSTOP) once
//                          it has received a request picked, before it
//                          answers; a test continues it (dornak-sim only)
struct KeyedFaults {
    std::vector<RequestRule> refusals;
    std::vector<std::pair<RequestRule, StoreChange>> storeRules;
    std::vector<LateRule> lateTo;
    std::optional<RequestRule> hangUpAfterReplyTo;
    std::optional<RequestRule> stopAt;

    // Whether the option (with its dashes) is one of these.
    static bool isOption(std::string_view option);
    // Adds the fault of one option and its value; false with a message for
    // a value that is not a rule the option takes.
    bool add(std::string_view option, std::string_view value, std::string& error);
    // The refusals and the stores, on a unit.
    void applyTo(DeviceModel& model) const;
};
