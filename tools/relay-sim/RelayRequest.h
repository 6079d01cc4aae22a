// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "relay-sim/RelayFaults.h"
#include <optional>
#include <string_view>

// One request text as the relay server reads it:
// "GET <server>/app/<command>?sid=<id>&crc=<n>&rnd=<n>[&c<i>=<frame>|&r<i>=1]".
struct RelayRequest {
    RelayCommand command = RelayCommand::rd;
    std::string_view sid;
    bool checkValid = false; // crc is the check value of rnd, rnd is in range
    char parameter = 0;      // 'c', 'r' or 0
    int index = -1;
    std::string_view value; // after "c<i>=" or "r<i>="

    // Views into text, which must outlive the result. None when the text is
    // not a request of a known command.
    static std::optional<RelayRequest> parse(std::string_view text);
};
