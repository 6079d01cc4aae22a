#pragma once
#include "texts/Edition.h"

#include <QString>

// Texts of the tool's own features beyond the numbered table: port
// diagnostics, backups and data tools, progress and packaging, the command
// line. Each has a Czech and an English wording; they are looked up by name,
// never by number, so they cannot be taken for a numbered text or an address.
//
// Each feature keeps its names together in its own section, here and in
// ToolTexts.cpp, in the same order.
enum class ToolText {
    // -- Ports and the route of the data --
    portsSection,
    portAbsent,         // an entry of list 1005 whose device does not exist
    portPseudoTerminal, // identities of the device behind a port
    portOnBoard,
    portOnBoardNoUart,
    portSerialDevice,
    portUnknownDevice,
    portSerialNumber,     // %1 the serial number (details of an adapter)
    portAccessDenied,     // %1 device, %2 the group that owns it
    portAccessDeniedRoot, // %1 device owned by group root
    portInUse,            // %1 device
    portInUseBy,          // %1 device, %2 the programs that hold it
    portInUseProbably,    // %1 device, %2 running programs that usually take ports
    portModemManagerHint, // how to free a port from ModemManager
    portBrlttyHint,       // how to free a port from brltty
    portOpenFailed,       // %1 device, %2 the system's message

    // -- Backups, compare, CSV, closing --
    dataToolsSection,
    csvLine,
    csvMoreRows,
    csvEmptyFile,
    csvHeaderOnly,
    csvNotUtf8,
    csvUnclosedQuote,
    csvQuoteInField,
    csvTextAfterQuote,
    csvUnknownColumn,
    csvMissingColumn,
    csvRepeatedColumn,
    csvFieldCount,
    csvBadSlot,
    csvRepeatedSlot,
    csvNumberTooLong,
    csvNumberCharacter,
    csvNumberControl,
    csvBadFlag,
    csvCannotRead,
    csvTooLarge,
    compareValues,
    compareTimes,
    compareEmpty,
    compareNoDifferences,
    compareNumber,
    compareUserName,
    compareOutput,
    compareOutputName,
    compareMonday,
    compareTuesday,
    compareWednesday,
    compareThursday,
    compareFriday,
    compareSaturday,
    compareSunday,
    compareProgramAStart,
    compareProgramAEnd,
    compareProgramBStart,
    compareProgramBEnd,
    backupUnit,
    backupDate,
    backupSize,
    backupUnknownUnit,
    backupNone,
    blockNumberList,

    // -- Progress, cancel, trace, keyboard --
    progressSection,
    progressBytes,    // %1 bytes done, %2 bytes in all (thousands grouped)
    progressPieces,   // %1 pieces done, %2 pieces in all (through the relay server)
    progressTimeLeft, // %1 what is done, %2 seconds left
    cancelTransfer,   // the button beside the bar
    writeCancelled,   // a write stopped part-way: the unit holds part of the block
    traceOn,          // %1 the folder the trace goes to
    traceOff,

    // -- Command line --
    commandLineSection,

    count
};

// The wording in the edition's language; %1, %2 … are filled by QString::arg.
QString toolText(const Edition& chosen, ToolText text);
