// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceMemory.h"
#include "sim/ContentsWriter.h"
#include "sim/DeviceTexts.h"

// The English unit, in use for a while at an English-speaking owner's. Texts
// are Windows-1252 bytes, as the device stores what the English edition
// writes. Its configuration block is 198 bytes: it has neither the
// unauthorised-ringing nor the master-number option, nor master numbers in
// its list.
namespace {

using namespace ContentsWriter;

void putConfiguration(DeviceMemory& memory) {
    const uint32_t base = MemoryMap::configuration;
    putText(memory, base, "Garden cabin Smith");
    putText(memory, base + 64, "pump");
    putText(memory, base + 128, "heating");
    putLe16(memory, base + 192, 5);
    putLe16(memory, base + 194, 120);
    const uint8_t options[2] = {3, 1}; // ring time 3 s, GPRS
    memory.write(base + 196, options, 2);
}

const NumberEntry numbers[] = {
    {"+447700900123", 0x07}, {"+447700900456", 0x33}, {"07700900789", 0x01},
    {"+447911123456", 0x46}, {"08001234567", 0x04},
};

const char* const callers[] = {"447700900123", "447700900456", "07700900789", "447911123456",
                               "01632960001"};

} // namespace

DeviceMemory DeviceMemory::englishContents() {
    DeviceMemory memory;
    putText(memory, MemoryMap::password, "0958");
    putText(memory, MemoryMap::productionInfo,
            "Dornak GSM relay 2x, serial no. 21-0982, made 05/2021, HW rev. C");
    putConfiguration(memory);
    putNumbers(memory, numbers);
    putText(memory, MemoryMap::serverBlock, "356938035643817");
    putText(memory, MemoryMap::serverBlock + 64, "localhost");
    putHistory(memory, callers);
    putWeekProgram(memory);
    return memory;
}

DeviceTexts DeviceTexts::english() {
    DeviceTexts texts;
    texts.firmware = "Dornak-21-05-12 EN";
    texts.imei = "356938035643817";
    texts.signal = "21";
    texts.creditAnswer = "Your balance is \xA3"
                         "12.50. Valid until 31/12/2025.";
    texts.creditRefusal = "Invalid code";
    return texts;
}
