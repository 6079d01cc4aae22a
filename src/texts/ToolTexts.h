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

    // -- Command line --
    commandLineSection,

    count
};

// The wording in the edition's language; %1, %2 … are filled by QString::arg.
QString toolText(const Edition& chosen, ToolText text);
