// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockField.h"

#include <cstring>

namespace BlockText {

void write(uint8_t* block, BlockField field, const QString& text, CodePage page) {
    // Width 0 has to leave first, because width - 1 would wrap around to a huge limit. With width
    // 8 the limit is 7, and the zero byte lands at offset + 7 at the latest.
    if (field.width == 0) return;
    const std::size_t limit = field.width - 1;
    const std::string bytes = Codec::toCodePage(text.left(static_cast<qsizetype>(limit)), page);
    // The cut above counts characters; this one counts bytes, so the copy stays inside the field
    // whatever length the conversion returns.
    const std::size_t count = bytes.size() < limit ? bytes.size() : limit;
    std::memcpy(block + field.offset, bytes.data(), count);
    block[field.offset + count] = 0;
}

QString read(const uint8_t* block, BlockField field, CodePage page) {
    return Codec::fromCodePage(block + field.offset, field.width, page);
}

} // namespace BlockText

namespace BlockNumber {

uint16_t readU16(const uint8_t* block, BlockField field) {
    const uint8_t* at = block + field.offset;
    // Put together byte by byte, so alignment and host byte order do not matter: 0x34, 0x12 reads
    // as 0x1234.
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

void writeU16(uint8_t* block, BlockField field, uint16_t value) {
    uint8_t* at = block + field.offset;
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace BlockNumber
