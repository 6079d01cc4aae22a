// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceMemory.h"
#include "sim/ContentsWriter.h"

// The contents of the Czech unit that has been in use for a while, so that
// every page has something real to show. Texts are Windows-1250 bytes, as the
// device stores what the Czech edition writes.
namespace {

using namespace ContentsWriter;

void putCzechConfiguration(DeviceMemory& memory) {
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

const NumberEntry czechNumbers[] = {
    {"+420603123456", 0x0F}, {"+420731554210", 0x33}, {"602987001", 0x01},
    {"+420777100200", 0x46}, {"800123456", 0x04},
};

const char* const czechCallers[] = {"420603123456", "420731554210", "602987001", "420777100200",
                                    "739000111"};

} // namespace

DeviceMemory DeviceMemory::initialContents() {
    DeviceMemory memory;
    putText(memory, MemoryMap::password, "0958");
    putText(memory, MemoryMap::productionInfo,
            "Dornak GSM rel\xE9 2x, v\xFDr. \xE8. 21-0457, vyrobeno 03/2021, HW rev. C");
    putCzechConfiguration(memory);
    putNumbers(memory, czechNumbers);
    putText(memory, MemoryMap::serverBlock, "356938035643809");
    putText(memory, MemoryMap::serverBlock + 64, "localhost");
    putHistory(memory, czechCallers);
    putWeekProgram(memory);
    return memory;
}
