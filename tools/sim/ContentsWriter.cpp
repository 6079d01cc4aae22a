// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentsWriter.h"
#include <cstring>
#include <ctime>

namespace {

// Packed decimal, two digits a byte, high half first; 0xF ends the number.
void packNumber(const char* digits, uint8_t* out) {
    // All bytes start as 0xFF, so whatever the digits leave over reads as end marks. "07700900789"
    // becomes 07 70 09 00 78 9F FF FF; sixteen digits fill the field and leave no end mark.
    std::memset(out, 0xFF, 8);
    for (std::size_t i = 0; digits[i] != 0 && i < 16; ++i) {
        const uint8_t digit = static_cast<uint8_t>(digits[i] - '0');
        uint8_t& byte = out[i / 2];
        // An even digit takes the high half and puts 0xF in the low one, so the number is ended if
        // no digit follows. The next digit replaces that 0xF and keeps the high half.
        byte = (i % 2 == 0) ? static_cast<uint8_t>((digit << 4) | 0x0F)
                            : static_cast<uint8_t>((byte & 0xF0) | digit);
    }
}

} // namespace

void ContentsWriter::putText(DeviceMemory& memory, uint32_t address, const char* text) {
    memory.write(address, reinterpret_cast<const uint8_t*>(text), std::strlen(text) + 1);
}

void ContentsWriter::putLe16(DeviceMemory& memory, uint32_t address, uint16_t value) {
    // Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    memory.write(address, bytes, 2);
}

void ContentsWriter::putNumbers(DeviceMemory& memory, std::span<const NumberEntry> entries) {
    uint32_t slot = 0;
    // A number's slot and its flag byte share one index in two separate tables, so both must be
    // written with the same slot. Slots after the last entry are left as they were.
    for (const NumberEntry& entry : entries) {
        putText(memory, MemoryMap::numberList + slot * MemoryMap::numberSlotSize, entry.number);
        memory.write(MemoryMap::numberFlags + slot, &entry.flags, 1);
        ++slot;
    }
}

// The oldest record sits at the write position, the newest just before it.
void ContentsWriter::putHistory(DeviceMemory& memory, std::span<const char* const> numbers) {
    // The write position is a byte offset, not a record index; it must stay a multiple of the
    // record size, since the slot below is computed by dividing it.
    const uint32_t position = 37 * MemoryMap::historyRecordSize;
    putLe16(memory, MemoryMap::history, MemoryMap::historyWrapFlag | position);
    std::time_t stamp = 1704103200; // 2024-01-01 10:00 UTC
    for (std::size_t i = 0; i < MemoryMap::historyRecordCount; ++i) {
        std::tm fields{};
        gmtime_r(&stamp, &fields);
        uint8_t record[MemoryMap::historyRecordSize] = {static_cast<uint8_t>(fields.tm_year - 100),
                                                        static_cast<uint8_t>(fields.tm_mon + 1),
                                                        static_cast<uint8_t>(fields.tm_mday),
                                                        static_cast<uint8_t>(fields.tm_hour),
                                                        static_cast<uint8_t>(fields.tm_min),
                                                        static_cast<uint8_t>(fields.tm_sec),
                                                        static_cast<uint8_t>(1 + i % 7),
                                                        0};
        // The callers repeat in order, so numbers must hold at least one entry. The packed number
        // fills the eight bytes after the eight set above.
        packNumber(numbers[i % numbers.size()], record + 8);
        // Record 0, the oldest, lands in slot 37 and the following ones go upwards, wrapping to
        // slot 0 after the last. The newest ends in slot 36.
        const std::size_t slot =
            (position / MemoryMap::historyRecordSize + i) % MemoryMap::historyRecordCount;
        memory.write(MemoryMap::historyRecords + slot * MemoryMap::historyRecordSize, record,
                     sizeof record);
        stamp += 3 * 3600 + 17 * 60 + 41;
    }
}

void ContentsWriter::putWeekProgram(DeviceMemory& memory) {
    uint8_t block[MemoryMap::weekProgramSize] = {};
    // Seven bytes a row, one for each day: the hours of A on, A off, B on and B off, then the
    // minutes in the same order. The minute rows at 35 and 42 stay zero, for 08:00 and 17:00.
    for (int day = 0; day < 7; ++day) {
        block[0 + day] = 6;
        block[7 + day] = 8;
        block[14 + day] = 17;
        block[21 + day] = 21;
        block[28 + day] = 30;
        block[49 + day] = 30;
    }
    // Day masks: 0x1F has five bits set for the workdays of A, 0x7F all seven for B.
    block[56] = 0x1F;
    block[59] = 0x7F;
    memory.write(MemoryMap::weekProgram, block, sizeof block);
}
