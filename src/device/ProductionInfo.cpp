// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProductionInfo.h"

namespace ProductionInfo {

// Stores and reads the zero-ended production text.
void write(uint8_t* block, const QString& value, CodePage page) {
    BlockText::write(block, text, value, page);
    const std::size_t written = Codec::toCodePage(value.left(maxLength), page).size();
    const std::size_t end = written < std::size_t{maxLength} ? written : std::size_t{maxLength};
    // With 126 bytes of text the second zero lands in byte 127; with 127 it would fall outside the
    // block, so it is skipped.
    if (end + 1 < size) block[text.offset + end + 1] = 0;
}

QString read(const uint8_t* block, CodePage page) {
    return BlockText::read(block, {text.offset, static_cast<std::size_t>(maxLength)}, page);
}

} // namespace ProductionInfo
