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
    portHolder,           // %1 program, %2 process id: a process that holds a port
    portSearchPassedOver, // %1 port number found: the ports that follow were not opened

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
    csvRejectedTitle,
    csvRejected, // %1 path
    closeQuestion,
    closeDetails, // %1 blocks with edits
    // The CSV import's question, and what it did.
    csvImportQuestion, // %1 path, %2 rows
    csvImportReplace,  // the answers: the whole list, or only the listed slots
    csvImportListedOnly,
    csvImportCounts,       // %1 new, %2 changed, %3 emptied slots
    csvImportPlan,         // %1, %3 the answers, %2, %4 their counts, %5 the save-numbers button
    csvImportCancelled,    // %1 path
    csvImportedReplace,    // %1 counts, %2 path, %3 rows, %4 the save-numbers button
    csvImportedListedOnly, // the same
    cliImportChoose,       // %1 path, %2 rows, %3 counts of --replace, %4 of --listed-only
    cliImportedReplace,    // %1 counts, %2 path, %3 rows
    cliImportedListedOnly, // the same

    // -- Progress, cancel, trace, keyboard --
    progressSection,
    progressBytes,    // %1 bytes done, %2 bytes in all (thousands grouped)
    progressPieces,   // %1 pieces done, %2 pieces in all (through the relay server)
    progressTimeLeft, // %1 what is done, %2 seconds left
    cancelTransfer,   // the button beside the bar
    writeCancelled,   // a write stopped part-way: the unit holds part of the block
    traceOn,          // %1 the folder the trace goes to
    traceOff,
    menuTrace, // the menu's switch of the support trace

    // -- Command line --
    commandLineSection,
    cliHelp,        // the whole program's help
    cliCommandHelp, // %1 the command's usage, %2 what it does, %3 cliRouteLine
    cliRouteLine,   // the route options, below a command's help
    cliUsageInfo,   // a command's arguments, as its usage line writes them
    cliUsageBackup,
    cliUsageRestore,
    cliUsageDiff,
    cliUsageNumbersExport,
    cliUsageNumbersImport,
    cliUsageHistory,
    cliUsageClockSet,
    cliUsageOutputs,
    cliHelpInfo, // what a command does, in its help
    cliHelpBackup,
    cliHelpRestore,
    cliHelpDiff,
    cliHelpNumbersExport,
    cliHelpNumbersImport,
    cliHelpHistory,
    cliHelpClockSet,
    cliHelpOutputs,
    cliFileArgument, // the placeholders of a command's argument
    cliCsvArgument,
    cliSeeHelp, // %1 the error: a wrong command line
    cliNoCommand,
    cliUnknownCommand, // %1 the word
    cliNumbersWantsVerb,
    cliClockWantsSet,
    cliUnknownOption,    // %1 the option
    cliMissingValue,     // %1 the option
    cliUnexpectedValue,  // %1 the option
    cliWantsArgument,    // %1 command, %2 its argument's placeholder
    cliOneArgument,      // %1 command, %2 placeholder, %3 the extra word
    cliNoArgument,       // %1 command, %2 the extra word
    cliOnlyWith,         // %1 an option, %2 the command or option it goes with
    cliExcludeEachOther, // %1, %2 two options
    cliUnitsNameUserIds,
    cliUnitsWantsFile,
    cliNoUnit,
    cliPortWantsPath,
    cliPortRange, // %1 what names the port, %2 the highest port number
    cliRelayWantsHost,
    cliRelayPortRange, // %1 the option's value
    cliRelayWantsUserId,
    cliJobsRange,      // %1 the highest number, %2 the value given
    cliEditionWanted,  // %1 the value given
    cliClockFormat,    // %1 the value given
    cliClockYears,     // %1 the value given
    cliUnitWantsRelay, // %1 units list, %2 user id
    cliFleetFileName,  // %1 the file name given
    cliEditionCzech,   // the edition, in cliSettingsFileSize
    cliEditionEnglish,
    cliSettingsFileSize, // %1 path, %2 its size, %3 edition, %4 the edition's size
    cliCannotRead,       // %1 path, %2 the system's reason
    cliCannotWrite,      // %1 path
    cliMoreBadRows,      // %1 how many
    cliIsFolder,         // %1 path
    cliNoFolder,         // %1 path, %2 folder
    cliAlsoFileOf,       // %1 path, %2 the other unit
    cliUnitsUnreadable,  // %1 path, %2 the system's reason
    cliUnitsTooLarge,    // %1 path, %2 the largest size
    cliUnitsNotUtf8,     // %1 path
    cliUnitsEmpty,       // %1 path
    cliRouteRepeated,    // %1 route, %2 the line it was on first
    cliNameRepeated,     // %1 name, %2 the line it was on first
    cliPortNotMapped,    // %1 comN
    cliLineSettings,     // %1 device
    cliCannotOpen,       // %1 device
    cliReadingFirmware,  // what was being done when a unit failed
    cliReadingImei,
    cliReadingSignal,
    cliReadingClock,
    cliSettingClock,
    cliReadingOutputs,
    cliReadingBlock, // %1 block
    cliWritingBlock, // %1 block
    cliBlockHistory,
    cliRefused,        // %1 what was being done
    cliNoReplySerial,  // %1 port, %2 what was being done
    cliLoginRefused,   // %1 server, %2 user id
    cliUnknownUserId,  // %1 server, %2 user id
    cliNoServerAnswer, // %1 server, %2 what was being done
    cliNoReplyRelay,   // %1 user id, %2 server, %3 what was being done
    cliInfoFirmware,   // the labels of info
    cliInfoImei,
    cliInfoSignal,
    cliInfoClock,
    cliOutputLine, // %1 output, %2 on or off, %3 seconds left
    cliOutputOn,
    cliOutputOff,
    cliWrote,       // %1 path
    cliWroteEvents, // %1 path, %2 events
    cliRestored,    // %1 path
    cliClockSetTo,  // %1 time
    cliColumnUnit,  // the fleet's summary table
    cliColumnResult,
    cliColumnSeconds,
    cliColumnFile,
    cliResultOk,
    cliResultRefused,
    cliResultNoReply,
    cliResultBadInput,
    cliResultFailed,
    cliSucceededCount, // %1 units that succeeded, %2 units
    cliProgressLeft,   // %1 minutes:seconds
    cliProgressUnits,  // %1 units done, %2 units

    // -- Writes to the unit: guarded, checked, recoverable --
    writeSection,
    answerBackUpAndWrite, // the answers of the question before a write
    answerWriteWithoutBackup,
    writeTitle,          // the title of the dialogs about a write
    writeVerified,       // the status field after a write read back equal
    writeVerifiedBlocks, // %1 the blocks written
    writeUnchanged,      // %1 the blocks: the unit held them already
    writeNotVerified,    // %1 block, %2 the place that differs
    writeChanged,        // %1 block, %2 the place that differs
    writeInterrupted,    // %1 block, %2 bytes that reached the unit, %3 bytes to write
    writeInterruptedWhy, // %1 how it stopped
    writeStoppedByUser,
    writeStoppedNoAnswer,
    writeStoppedRefused,
    writeDoneBefore, // %1 blocks written and checked before the one that stopped
    writeNotReached, // %1 blocks not written at all
    writeWayBack,    // what the user can do after a write that did not finish
    writeWayBackNoBackup,
    writeNothingSent, // stopped before anything was written
    writeNoAnswer,    // %1 block: no answer, nothing written
    writeByte,        // %1 the byte's offset in the block
    writeAgain,       // the dialog's buttons
    writePutBack,
    writePutBackDone,  // %1 the blocks
    messageOpenFolder, // a button of the message area
    messageClose,
    restoreToUnit, // the restore dialog's button that writes the backup to the unit
    restoreWhere,  // %1 the backup's file: into the pages, or to the unit?
    restoreIntoPages,
    restoreCompareTitle,  // %1 the backup's file
    restoreWritten,       // %1 path
    cliInterrupted,       // %1 the command that puts the backup back
    cliBackupBeforeWrite, // %1 path
    cliNoBackupBefore,    // restore without the backup: no way back
    menuChangesOnly,      // the menu's switch: a write sends only what changed

    // -- The unit registry --
    registrySection,
    registryNoDataFolder,   // no data folder to keep the registry in
    registryCannotCreate,   // %1 path
    registryDriverMissing,  // %1 the Qt SQL driver, %2 the Debian package that has it
    registryBadUrl,         // %1 the setting's value
    registryPasswordInUrl,  // a registry URL that carries a password
    registryCannotOpen,     // %1 where, %2 the database's message
    registryNewerSchema,    // %1 where, %2 its schema version, %3 the version this program knows
    registryFailed,         // %1 where, %2 the database's message
    registryConnectionLost, // %1 where, %2 the database's message
    registryUnitExists,     // %1 name
    registryUnitUnknown,    // %1 name or IMEI
    registryImeiTaken,      // %1 IMEI, %2 the unit that has it
    registryBlockDamaged,   // %1 backup number: a stored block no longer matches its hash
    registryBackupUnknown,  // %1 backup number

    count
};

// The wording in the edition's language; %1, %2 … are filled by QString::arg.
QString toolText(const Edition& chosen, ToolText text);
