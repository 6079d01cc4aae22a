// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberListBlock.h"

#include <cstring>

// Copies the list image in and out and reads or writes one slot's number; both copies move size
// bytes, so the caller's buffer must hold 34816.
void NumberListBlock::take(const uint8_t* from) {
    std::memcpy(bytes_.data(), from, size);
}

void NumberListBlock::copyTo(uint8_t* to) const {
    std::memcpy(to, bytes_.data(), size);
}

QString NumberListBlock::number(std::size_t slot, CodePage page) const {
    return BlockText::read(bytes_.data(), numberField(slot), page);
}

void NumberListBlock::setNumber(std::size_t slot, const QString& text, CodePage page) {
    BlockText::write(bytes_.data(), numberField(slot), text, page);
}
