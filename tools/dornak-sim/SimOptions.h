// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/DeviceEdition.h"
#include "sim/DeviceTexts.h"
#include "sim/Faults.h"
#include "sim/KeyedFaults.h"
#include <QStringList>
#include <string>

// The command line of dornak-sim.
struct SimOptions {
    std::string link;   // where the terminal's path is published
    std::string memory; // memory image: loaded at start when present, saved on exit
    std::string log;    // one line per request
    DeviceEdition edition = DeviceEdition::czech;
    Faults faults;
    KeyedFaults keyed; // its late replies and hang-up are in faults too
    DeviceTexts texts;
};

// Parses the arguments (the program name first). True to run; false to end
// at once with exitCode (0 after --help, 2 after a usage error) after
// printing text.
bool parseSimOptions(const QStringList& arguments, SimOptions& options, int& exitCode,
                     QString& text);
