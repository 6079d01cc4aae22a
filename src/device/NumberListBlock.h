// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BlockField.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// The device's telephone-number list: 2048 slots of 16 bytes (a number of at
// most 15 characters and a zero byte), then one NumberFlags byte per slot.
// 34816 bytes at 0x800, the same in both editions.
class NumberListBlock {
  public:
    static constexpr uint32_t address = 0x800;
    static constexpr std::size_t slotCount = 2048;
    static constexpr std::size_t slotSize = 16;
    static constexpr std::size_t flagsOffset = slotCount * slotSize; // 32768
    static constexpr std::size_t size = flagsOffset + slotCount;     // 34816
    // What the page shows in a slot it empties (and in every slot at start);
    // the CSV file writes such a slot with an empty number.
    static inline const QString emptySlotMark = QStringLiteral("x");

    static constexpr BlockField numberField(std::size_t slot) {
        return {slot * slotSize, slotSize};
    }
    static constexpr BlockField flagsField(std::size_t slot) { return {flagsOffset + slot, 1}; }

    const uint8_t* data() const { return bytes_.data(); }
    void take(const uint8_t* from);
    void copyTo(uint8_t* to) const;

    // A slot whose first byte is zero gives an empty text.
    QString number(std::size_t slot, CodePage page) const;
    // The first 15 characters and a zero byte; the rest of the slot stays.
    void setNumber(std::size_t slot, const QString& text, CodePage page);
    uint8_t flags(std::size_t slot) const { return bytes_[flagsField(slot).offset]; }
    void setFlags(std::size_t slot, uint8_t flags) { bytes_[flagsField(slot).offset] = flags; }

  private:
    std::array<uint8_t, size> bytes_{};
};

// The bits of a slot's NumberFlags.
namespace NumberFlag {
constexpr uint8_t output1 = 1 << 0;
constexpr uint8_t output2 = 1 << 1;
constexpr uint8_t infoSms = 1 << 2;
constexpr uint8_t master = 1 << 3; // not in the English edition: stored 0 there
constexpr uint8_t programAOutput1 = 1 << 4;
constexpr uint8_t programAOutput2 = 1 << 5;
constexpr uint8_t programBOutput1 = 1 << 6;
constexpr uint8_t programBOutput2 = 1 << 7;
} // namespace NumberFlag
