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
    portNoAnswer,         // %1 port number, %2 device: a port that appeared did not answer
    portUnplugged,        // %1 port number, %2 device: the open port's device went away
    portSameFor,          // %1 the other ports (com…) that the text before holds for too
    routeSerial,          // %1 port number, %2 device: the route while a port is open
    routeServer,          // %1 host, %2 TCP port, %3 user id: the route while none is
    routeSerialTip,       // %1 the serial route
    routeServerTip,       // %1 the server route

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
    menuFile,
    menuHelp,
    menuBackUp,
    menuRestore,
    menuCompare,
    menuExportCsv,
    menuImportCsv,
    menuCsvUsedOnly,
    menuAbout,
    aboutText, // %1 program, %2 version
    answerYes,
    answerNo,
    answerClose,
    answerLoad,
    answerCancel,
    saveAsText,
    filesCsv,
    filesText,
    filesAll,
    blockReadFailed,   // %1 block
    blockReadRefused,  // %1 block
    backupSaved,       // %1 path
    backupFailed,      // %1 why
    backupCannotWrite, // %1 folder
    backupBeforeWrite, // %1 IMEI
    backupBeforeWriteUnknownUnit,
    backupStopsWrite, // %1 why
    restoreLoaded,    // %1 path
    compareTitle,
    compareCount,  // %1 differences
    compareFailed, // %1 why
    compareSaved,  // %1 path
    csvExported,   // %1 path
    csvImported,   // %1 rows, %2 path, %3 the save-numbers button
    csvRejectedTitle,
    csvRejected, // %1 path
    closeQuestion,
    closeDetails, // %1 blocks with edits

    // -- Progress, cancel, trace, keyboard --
    progressSection,
    progressBytes,    // %1 bytes done, %2 bytes in all (thousands grouped)
    progressPieces,   // %1 pieces done, %2 pieces in all (through the relay server)
    progressTimeLeft, // %1 what is done, %2 seconds left
    cancelTransfer,   // the button beside the bar
    writeCancelled,   // a write stopped part-way: the unit holds part of the block
    traceOn,          // %1 the folder the trace goes to
    traceOff,
    menuTrace,        // the menu's switch of the support trace

    // -- Command line --
    commandLineSection,

    count
};

// The wording in the edition's language; %1, %2 … are filled by QString::arg.
QString toolText(const Edition& chosen, ToolText text);
