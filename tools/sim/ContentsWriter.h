// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/DeviceMemory.h"
#include <cstdint>
#include <span>

// Writes the blocks of a device memory that has been in use for a while;
// the editions' contents (InitialContents.cpp, EnglishContents.cpp) say what.
namespace ContentsWriter {

struct NumberEntry {
    const char* number;
    uint8_t flags;
};

// The 8-bit text and its zero byte.
void putText(DeviceMemory& memory, uint32_t address, const char* text);
void putLe16(DeviceMemory& memory, uint32_t address, uint16_t value);
// The first slots of the number list and their flags.
void putNumbers(DeviceMemory& memory, std::span<const NumberEntry> entries);
// A full history ring that has wrapped, its records a few hours apart, the
// callers taking turns from numbers (digits only).
void putHistory(DeviceMemory& memory, std::span<const char* const> numbers);
// Programme A 06:30-08:00 on workdays for output 1, programme B 17:00-21:30
// every day for output 2.
void putWeekProgram(DeviceMemory& memory);

} // namespace ContentsWriter
