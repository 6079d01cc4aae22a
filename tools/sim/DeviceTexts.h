// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// What the device answers to the text requests; each goes out with a zero
// byte after it. The defaults are the Czech unit's (Windows-1250).
struct DeviceTexts {
    std::string firmware = "DGR-2 v3.14 (12.05.2021)";
    std::string imei = "356938035643809";
    std::string signal = "23";
    std::string creditAnswer = "Vas kredit je 245,50 Kc. Platnost do 31.12.2025.";
    std::string creditRefusal = "Neplatny kod";

    // The English unit's (Windows-1252).
    static DeviceTexts english();
};
