// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>

// The decoded header of the last reply.
struct ReplyHeader {
    uint8_t start = 0;
    std::array<uint8_t, 4> bytes{};
    uint8_t kind = 0;
    uint32_t address = 0;
    uint32_t length = 0;
    uint8_t status = 0; // 'a' accepted, 'h' wrong password
};

namespace ReplyStatusValue {
constexpr uint8_t accepted = 'a';
constexpr uint8_t wrongPassword = 'h';
} // namespace ReplyStatusValue
