// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyedFaults.h"
#include <array>

namespace {
// add() treats whatever name its branches don't test for as --hangup-after, so a name added here
// needs a branch of its own there.
constexpr std::array<std::string_view, 5> options = {"--refuse", "--store-other", "--late-to",
                                                     "--hangup-after", "--stop-at"};
}

bool KeyedFaults::isOption(std::string_view option) {
    for (std::string_view name : options)
        if (name == option) return true;
    return false;
}

bool KeyedFaults::add(std::string_view option, std::string_view value, std::string& error) {
    RequestRule::Extras extras;
    const std::optional<RequestRule> rule = RequestRule::parse(value, extras);
    const bool late = option == "--late-to", store = option == "--store-other";
    // A delay must be present for --late-to and absent for the rest, which is why *extras.ms below
    // always holds a value; a store change passes only with --store-other, which may also go
    // without one.
    const bool extrasFit = extras.ms.has_value() == late && (store || !extras.store);
    if (!rule || !extrasFit || !isOption(option)) {
        error = std::string(option) + " wants kind=K,cmd=r|w,at=A[-B],first=N" +
                (late    ? ",ms=D"
                 : store ? "[,byte=OFFSET:VALUE|invert]"
                         : "") +
                " (each field " + (late ? "but ms " : "") + "optional), not \"" +
                std::string(value) + "\"";
        return false;
    }
    if (option == "--refuse")
        refusals.push_back(*rule);
    else if (store)
        storeRules.emplace_back(*rule, extras.store.value_or(StoreChange{}));
    else if (late)
        lateTo.push_back({*rule, *extras.ms});
    else if (option == "--stop-at")
        stopAt = *rule;
    else
        hangUpAfterReplyTo = *rule;
    return true;
}

// Hands over only what the model itself carries out; lateTo, hangUpAfterReplyTo and stopAt stay in
// their fields, which match members of Faults.
void KeyedFaults::applyTo(DeviceModel& model) const {
    for (const RequestRule& rule : refusals)
        model.refuse(rule);
    for (const auto& [rule, change] : storeRules)
        model.storeOther(rule, change);
}
