// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Codec.h"

#include <QString>
#include <cstddef>
#include <cstdint>

// One field of a device memory block: where it starts and how many bytes it
// takes. The block layouts are tables of these; the codec below and the pages
// both follow them.
struct BlockField {
    std::size_t offset;
    std::size_t width;
};

namespace BlockText {
// At most width - 1 characters through the code page, then a zero byte. The
// bytes after the zero byte keep what they held: the device never looks at
// them, and a block read back must compare equal.
void write(uint8_t* block, BlockField field, const QString& text, CodePage page);
// The text up to its first zero byte, and up to the end of the field at the latest.
QString read(const uint8_t* block, BlockField field, CodePage page);
} // namespace BlockText

namespace BlockNumber {
// Little-endian, as the device keeps its numbers.
uint16_t readU16(const uint8_t* block, BlockField field);
void writeU16(uint8_t* block, BlockField field, uint16_t value);
} // namespace BlockNumber
