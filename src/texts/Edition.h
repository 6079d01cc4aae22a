// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Codec.h"

// What makes the Czech and the English edition differ. Each executable's main
// chooses one; everything else is shared.
struct Edition {
    enum class Language { czech, english };
    Language language;
    CodePage codePage;
    int configurationBlockSize; // 200 (Czech) or 198 (English)
    bool hasMasterNumber;       // controls 1221, 1222, 1223 to 1225, bit 3 of NumberFlags
    bool writeClockVisible;     // button 1007 of the configuration page
    bool hasClearHistory;       // clear-history button of the service page

    int settingsFileSize() const { return configurationBlockSize + 34816 + 128 + 60; }

    static const Edition& czech();
    static const Edition& english();
};
