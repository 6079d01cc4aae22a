// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string_view>

// A run of late replies: the replies to the from-th to the (from + count - 1)-th
// request the device receives (counted from 1) wait ms milliseconds longer.
// from 0 switches it off.
struct LateReplies {
    int from = 0;
    int count = 0;
    int ms = 0;

    bool covers(int request) const { return from > 0 && request >= from && request - from < count; }
    // "n,m,d": n and m at least 1, d at least 0; none for anything else.
    static std::optional<LateReplies> parse(std::string_view text);
};
