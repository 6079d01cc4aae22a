// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A device text line: "WRL: ", at most 17 characters without a carriage
// return, then 0x0D 0x0A. Longer texts are cut; carriage returns in the text
// are left out. out needs room for maxSize bytes; returns the line's size.
namespace WrlLine {
constexpr std::size_t maxText = 17;
constexpr std::size_t maxSize = 5 + maxText + 2;

std::size_t build(const std::string& text, uint8_t* out);
} // namespace WrlLine
