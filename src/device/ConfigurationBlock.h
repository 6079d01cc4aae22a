// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BlockField.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// The device's configuration: user name, the names and closure times of the
// two outputs, the minimum ring time and the options. 200 bytes at 0x400;
// the English edition's device has 198 (no ringing and master-number options).
class ConfigurationBlock {
  public:
    static constexpr uint32_t address = 0x400;
    static constexpr std::size_t fullSize = 200;
    static constexpr int nameLength = 63;

    // The layout. Numbers are little-endian, texts 8-bit and zero-terminated.
    static constexpr BlockField userName{0, 64};
    static constexpr BlockField outputName[2] = {{64, 64}, {128, 64}};
    static constexpr BlockField closureTime[2] = {{192, 2}, {194, 2}}; // seconds
    static constexpr BlockField ringTime{196, 1}; // index of the choice "0" to "9"
    static constexpr BlockField gprs{197, 1};     // 1 enabled
    static constexpr BlockField unauthorisedRinging{198, 1};
    static constexpr BlockField masterNumber{199, 1};

    // size: the edition's block size (fullSize or 198).
    explicit ConfigurationBlock(std::size_t size = fullSize);

    std::size_t size() const { return size_; }
    const uint8_t* data() const { return bytes_.data(); }

    // size() bytes from a transfer, or to one.
    void take(const uint8_t* from);
    void copyTo(uint8_t* to) const;

    bool has(BlockField field) const { return field.offset + field.width <= size_; }
    QString text(BlockField field, CodePage page) const;
    void setText(BlockField field, const QString& text, CodePage page);
    uint16_t number(BlockField field) const;
    void setNumber(BlockField field, uint16_t value);
    // Fields the block does not have read as 0 and are not written.
    uint8_t byte(BlockField field) const;
    void setByte(BlockField field, uint8_t value);

  private:
    std::array<uint8_t, fullSize> bytes_{};
    std::size_t size_;
};

// A closure time as typed: a signed integer (0 when the text is none),
// reduced modulo 65536, so "-1" is 65535 and 70000 is 4464.
uint16_t closureTimeFromText(const QString& text);
