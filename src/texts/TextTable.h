// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One numbered text in both editions, as UTF-8. Entry 202 has no fixed text:
// it is the relay host setting.
struct TextEntry {
    int number;
    const char* czech;
    const char* english;
};

namespace TextTable {
constexpr int lastNumber = 229;
// The entry with this number, or nullptr when the table has none.
const TextEntry* entry(int number);
} // namespace TextTable
