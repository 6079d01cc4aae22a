// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BlockField.h"

#include <QString>
#include <cstddef>
#include <cstdint>

// The production information: one 8-bit text of at most 127 characters,
// ended by a zero byte. 128 bytes at 0x190.
namespace ProductionInfo {
constexpr uint32_t address = 0x190;
constexpr std::size_t size = 128;
constexpr BlockField text{0, size};
constexpr int maxLength = 127;

// The text cut to 127 characters, then two zero bytes (the second one only
// where the block has room); the bytes after them keep what they held.
void write(uint8_t* block, const QString& text, CodePage page);
// The bytes up to the first zero byte; byte 127 always counts as zero.
QString read(const uint8_t* block, CodePage page);
} // namespace ProductionInfo
