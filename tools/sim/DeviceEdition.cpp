// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceEdition.h"

// Maps an edition's name to the edition, and the edition to the memory, texts and code page a
// simulated unit starts with. An unknown name gives no edition, so the caller must decide what to
// do then. The other functions test for English and treat any other value as Czech.
std::optional<DeviceEdition> DeviceEditions::named(std::string_view name) {
    if (name == "cz") return DeviceEdition::czech;
    if (name == "en") return DeviceEdition::english;
    return std::nullopt;
}

DeviceMemory DeviceEditions::memory(DeviceEdition edition) {
    return edition == DeviceEdition::english ? DeviceMemory::englishContents()
                                             : DeviceMemory::initialContents();
}

DeviceTexts DeviceEditions::texts(DeviceEdition edition) {
    return edition == DeviceEdition::english ? DeviceTexts::english() : DeviceTexts();
}

CodePage DeviceEditions::codePage(DeviceEdition edition) {
    return edition == DeviceEdition::english ? CodePage::windows1252 : CodePage::windows1250;
}
