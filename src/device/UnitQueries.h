// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ClockText.h"
#include "DeviceCommand.h"
#include "OutputControlBlock.h"

#include <QString>
#include <cstdint>

// The unit's readings and its clock write as the configuration and info
// pages make them, without widgets: one transfer each on the path of the
// moment, reported with the pages' status texts. A reading holds a value only
// when the unit accepted the request; a refusal or a failure leaves it empty.
namespace UnitQueries {

struct TextReading {
    Outcome outcome;
    QString text; // the reply's text, in the edition's code page
};
// Firmware, IMEI or signal (RequestKind::firmware, imei, signal).
TextReading readText(DeviceCommand& command, uint8_t kind);

struct ClockRead {
    Outcome outcome;
    ClockReading reading{};
};
ClockRead readClock(DeviceCommand& command);
Outcome writeClock(DeviceCommand& command, const ClockSetting& setting);

struct OutputsRead {
    Outcome outcome;
    OutputControlBlock::State state;
};
// The output state (kind 11), as the info page shows it.
OutputsRead readOutputs(DeviceCommand& command);
// The outputs switched (kind 11 'w'), as the info page's switch sends them;
// the unit answers with the state it then has.
OutputsRead writeOutputs(DeviceCommand& command, const OutputControlBlock::Request& request);

// A block just read, known as the unit's own: over the serial line, when the
// link does not know yet which unit it reaches, the IMEI is read first
// (without a status text). A later write then sends only what changed.
void keepAsUnits(DeviceCommand& command, uint32_t address, const uint8_t* read, std::size_t count);

} // namespace UnitQueries
