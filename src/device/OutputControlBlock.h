// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BlockField.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The state of the device's two relay outputs, as read (kind 11 'r') and as
// sent to switch them (kind 11 'w'): 6 bytes, numbers little-endian.
namespace OutputControlBlock {
constexpr std::size_t size = 6;
constexpr BlockField time[2] = {{0, 2}, {2, 2}}; // seconds
constexpr BlockField outputs{4, 1};              // bit 0 output 1 on, bit 1 output 2 on
constexpr BlockField spare{5, 1};                // 0 when sent, ignored when read

// What the control fields ask for.
struct Request {
    std::array<uint16_t, 2> time{};
    std::array<bool, 2> on{};
};

// What the info fields show: a time is a signed 16-bit number, shown as 0
// when negative.
struct State {
    std::array<int, 2> time{};
    std::array<bool, 2> on{};
};

void write(uint8_t* block, const Request& request);
State read(const uint8_t* block);
} // namespace OutputControlBlock
