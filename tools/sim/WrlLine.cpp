// SPDX-License-Identifier: GPL-3.0-or-later
#include "WrlLine.h"

// Frames a text as one line. Only the characters kept count towards the limit, so skipped carriage
// returns use up none of the 17.
std::size_t WrlLine::build(const std::string& text, uint8_t* out) {
    std::size_t size = 0;
    for (char c : std::string("WRL: "))
        out[size++] = static_cast<uint8_t>(c);
    std::size_t taken = 0;
    for (char c : text) {
        if (taken == maxText) break;
        if (c == '\r') continue;
        out[size++] = static_cast<uint8_t>(c);
        ++taken;
    }
    out[size++] = 0x0D;
    out[size++] = 0x0A;
    return size;
}
