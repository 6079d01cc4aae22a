// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigurationBlock.h"

#include <climits>
#include <cstring>

// Keeps the configuration as raw bytes in a 200-byte array of which only the first size_ count; a
// larger size is cut to 200. The accessors ask has() before they touch those bytes, so a block of
// 198 gives 0 for a field past its end.
ConfigurationBlock::ConfigurationBlock(std::size_t size)
    : size_(size < fullSize ? size : fullSize) {}

void ConfigurationBlock::take(const uint8_t* from) {
    // The source must hold at least size_ bytes; with 198, the last two bytes of the array are
    // left alone.
    std::memcpy(bytes_.data(), from, size_);
}

void ConfigurationBlock::copyTo(uint8_t* to) const {
    std::memcpy(to, bytes_.data(), size_);
}

QString ConfigurationBlock::text(BlockField field, CodePage page) const {
    return has(field) ? BlockText::read(bytes_.data(), field, page) : QString();
}

void ConfigurationBlock::setText(BlockField field, const QString& text, CodePage page) {
    if (has(field)) BlockText::write(bytes_.data(), field, text, page);
}

uint16_t ConfigurationBlock::number(BlockField field) const {
    return has(field) ? BlockNumber::readU16(bytes_.data(), field) : 0;
}

void ConfigurationBlock::setNumber(BlockField field, uint16_t value) {
    if (has(field)) BlockNumber::writeU16(bytes_.data(), field, value);
}

uint8_t ConfigurationBlock::byte(BlockField field) const {
    return has(field) ? bytes_[field.offset] : 0;
}

void ConfigurationBlock::setByte(BlockField field, uint8_t value) {
    if (has(field)) bytes_[field.offset] = value;
}

uint16_t closureTimeFromText(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // A value outside the range of a signed int is no integer either.
    if (!ok || value < INT_MIN || value > INT_MAX) return 0;
    // Going through unsigned wraps a negative number before the mask: -2 becomes 0xFFFFFFFE and
    // then 65534.
    return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF);
}
