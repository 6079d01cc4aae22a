#include "DeviceMemory.h"
#include <cstring>
#include <ctime>

// The contents of a device that has been in use for a while, so that every
// page has something real to show. Texts are Windows-1250 bytes, as the
// device stores what the Czech edition writes.
namespace {

void putText(DeviceMemory& memory, uint32_t address, const char* text) {
    memory.write(address, reinterpret_cast<const uint8_t*>(text), std::strlen(text) + 1);
}

void putLe16(DeviceMemory& memory, uint32_t address, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    memory.write(address, bytes, 2);
}

void putConfiguration(DeviceMemory& memory) {
    const uint32_t base = MemoryMap::configuration;
    putText(memory, base, "Zahradn\xED chatka Nov\xE1k\xF9"); // Zahradní chatka Nováků
    putText(memory, base + 64,
            "\xE8"
            "erpadlo");                          // čerpadlo
    putText(memory, base + 128, "top\xEDn\xED"); // topení
    putLe16(memory, base + 192, 5);
    putLe16(memory, base + 194, 120);
    const uint8_t options[4] = {3, 1, 0, 1}; // ring time 3 s, GPRS, no unauthorised ringing, master
    memory.write(base + 196, options, 4);
}

struct NumberEntry {
    const char* number;
    uint8_t flags;
};

void putNumbers(DeviceMemory& memory) {
    const NumberEntry entries[] = {
        {"+420603123456", 0x0F}, {"+420731554210", 0x33}, {"602987001", 0x01},
        {"+420777100200", 0x46}, {"800123456", 0x04},
    };
    uint32_t slot = 0;
    for (const NumberEntry& entry : entries) {
        putText(memory, MemoryMap::numberList + slot * MemoryMap::numberSlotSize, entry.number);
        memory.write(MemoryMap::numberFlags + slot, &entry.flags, 1);
        ++slot;
    }
}

// Packed decimal, two digits a byte, high half first; 0xF ends the number.
void packNumber(const char* digits, uint8_t* out) {
    std::memset(out, 0xFF, 8);
    for (std::size_t i = 0; digits[i] != 0 && i < 16; ++i) {
        const uint8_t digit = static_cast<uint8_t>(digits[i] - '0');
        uint8_t& byte = out[i / 2];
        byte = (i % 2 == 0) ? static_cast<uint8_t>((digit << 4) | 0x0F)
                            : static_cast<uint8_t>((byte & 0xF0) | digit);
    }
}

// A ring that has wrapped: the oldest record sits at the write position,
// the newest just before it.
void putHistory(DeviceMemory& memory) {
    const char* numbers[] = {"420603123456", "420731554210", "602987001", "420777100200",
                             "739000111"};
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
        packNumber(numbers[i % 5], record + 8);
        const std::size_t slot =
            (position / MemoryMap::historyRecordSize + i) % MemoryMap::historyRecordCount;
        memory.write(MemoryMap::historyRecords + slot * MemoryMap::historyRecordSize, record,
                     sizeof record);
        stamp += 3 * 3600 + 17 * 60 + 41;
    }
}

// Programme A 06:30-08:00 on workdays for output 1, programme B 17:00-21:30
// every day for output 2.
void putWeekProgram(DeviceMemory& memory) {
    uint8_t block[MemoryMap::weekProgramSize] = {};
    for (int day = 0; day < 7; ++day) {
        block[0 + day] = 6;
        block[7 + day] = 8;
        block[14 + day] = 17;
        block[21 + day] = 21;
        block[28 + day] = 30;
        block[49 + day] = 30;
    }
    block[56] = 0x1F;
    block[59] = 0x7F;
    memory.write(MemoryMap::weekProgram, block, sizeof block);
}

} // namespace

DeviceMemory DeviceMemory::initialContents() {
    DeviceMemory memory;
    putText(memory, MemoryMap::password, "0958");
    putText(memory, MemoryMap::productionInfo,
            "Dornak GSM rel\xE9 2x, v\xFDr. \xE8. 21-0457, vyrobeno 03/2021, HW rev. C");
    putConfiguration(memory);
    putNumbers(memory);
    putText(memory, MemoryMap::serverBlock, "356938035643809");
    putText(memory, MemoryMap::serverBlock + 64, "localhost");
    putHistory(memory);
    putWeekProgram(memory);
    return memory;
}
