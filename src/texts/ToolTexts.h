// SPDX-License-Identifier: GPL-3.0-or-later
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
    routeAdapterDelay,    // %1 ms: the open adapter holds replies back this long
    routeAdapterRemedy,   // %1 ms, %2 the timer's file in sysfs
    portOtherPorts,       // the entry of list 1005 that opens the ports not listed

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
    csvTryEncoding,        // %1 the edition's code page: how a file not in UTF-8 may read
    csvMixedEncodings,     // %1 a line not in UTF-8, %2 the edition's code page
    csvEncodingFound,      // %1 the encoding the import read the file in
    csvReadAs,             // %1 an encoding: the answer that reads the file again in it
    menuExportCsvExcel,    // the export a spreadsheet opens as it is
    cliUnknownEncoding,    // %1 the value given
    compareMasterNumber,   // where the words have no caption of their own
    compareMasterOption,

    // -- Progress, cancel, trace, keyboard --
    progressSection,
    progressBytes,    // %1 bytes done, %2 bytes in all (thousands grouped)
    progressPieces,   // %1 pieces done, %2 pieces in all (through the relay server)
    progressTimeLeft, // %1 what is done, %2 seconds left
    cancelTransfer,   // the button beside the bar
    writeCancelled,   // a write stopped part-way: the unit holds part of the block
    traceOn,          // %1 the folder the trace goes to
    traceOff,
    menuTrace,             // the menu's switch of the support trace
    menuKeyboardShortcuts, // Help: the list of the window's keys
    keysWindow,            // the heading of the window's own buttons in that list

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
    cliSucceededCount,  // %1 units that succeeded, %2 units
    cliProgressLeft,    // %1 minutes:seconds
    cliProgressUnits,   // %1 units done, %2 units
    versionLicence,     // the licence notice under --version of every program
    qtCatalogueMissing, // %1 program, %2 the catalogue looked for
    cliDiffValues,      // %1 field, %2 the unit's value, %3 the file's
    cliDiffNone,
    cliDiffNoTime,         // %1 bytes shown as a time that is no time of day
    cliUnknownField,       // %1 the name given, %2 the fields
    cliPasswordPrompt,     // asked on the terminal for --password -
    cliPasswordUnreadable, // %1 file or -, %2 why
    cliPasswordNoLine,
    cliCannotWriteWhy,    // %1 path, %2 the system's reason
    cliFolderNotWritable, // %1 path, %2 folder, %3 the system's reason
    cliNoRoom,            // %1 path, %2 bytes, %3 folder, %4 the system's reason
    cliTimedOut,          // %1 the failure, %2 seconds
    cliValueWanted,       // %1 option, %2 the values, %3 the value given
    cliNumberRange,       // %1 option, %2 lowest, %3 highest, %4 the value given
    cliProgressBlock,     // --progress=lines: %1 bytes moved, %2 bytes in all
    cliWeekdays,          // the days' short names, Sunday first
    cliControlCharacter,  // %1 its code, four hex digits
    cliFieldValue,        // %1 key, %2 the value given, %3 what the field takes
    cliFieldText,         // %1 characters
    cliFieldNumber,       // %1 the highest
    cliFieldTick,
    cliUnknownSetting, // %1 the name given, %2 the keys
    cliSetWantsValue,  // %1 what was given
    cliSetTo,          // %1 key, %2 value
    cliUsageGet,       // the usage and help of get and set
    cliUsageSet,
    cliHelpGet,
    cliHelpSet,
    cliUnknownFlag, // %1 the name given, %2 the flags
    cliUsageNumbersSet,
    cliUsageNumbersClear,
    cliHelpNumbersSet,
    cliHelpNumbersClear,
    cliSlotSet,             // %1 slot, %2 the number, or empty
    cliBlockProductionInfo, // the block, in what was being done
    cliUsageProductionInfo,
    cliHelpProductionInfo,
    cliUsagePorts,
    cliHelpPorts,
    cliOutputChange,     // %1 the word given
    cliSwitchingOutputs, // what was being done
    cliOutputsNotAsAsked,
    cliUsageOutputsSet,
    cliHelpOutputsSet,
    cliPasswordWantsChange,
    cliNewPasswordWanted,
    cliNewPasswordPrompt,  // asked on the terminal for --new-password-file -
    cliNewPasswordConfirm, // asked again
    cliNewPasswordsDiffer,
    cliNewPasswordLength, // %1 characters
    cliCreditCodeLength,  // %1 the most, %2 given
    cliChangingPassword,  // what was being done
    cliPasswordChanged,
    cliEnquiringCredit, // what was being done
    cliClearingHistory, // what was being done
    cliHistoryCleared,
    cliUsagePasswordChange,
    cliHelpPasswordChange,
    cliUsageCredit,
    cliHelpCredit,
    cliUsageHistoryClear,
    cliHelpHistoryClear,
    cliImageWantsVerb,
    cliBlockImage, // the block, in what was being done
    cliUsageImageRead,
    cliHelpImageRead,
    cliImageRange,            // %1 the range given
    cliImageRangeNotWritable, // %1 the range given, %2 the writable areas
    cliImageSize,             // %1 file, %2 its size, %3 an image's
    cliUsageImageWrite,
    cliHelpImageWrite,
    cliProbeRefused,  // ports --probe: a unit that refuses the password
    cliProbeSilent,   // ports --probe: no answer
    cliProbeOpen,     // ports --probe: the port did not open; %1 why
    cliResultNotRun,  // a unit that never started: --fail-fast stopped the fleet first
    cliUnitsBadRelay, // %1 the route as the units file gives it
    cliUnitsWantsVerb,
    cliNameArgument, // the placeholders of the registry's commands
    cliNumberArgument,
    cliFilterArgument,
    cliImeiWanted,         // %1 the value given
    cliUnitAdded,          // %1 name
    cliUnitRemoved,        // %1 name
    cliUnitsImported,      // %1 units file, %2 added, %3 known before
    cliUnitShown,          // %1 name … %8 added: units show
    cliUnitBackupsHeading, // %1 how many
    cliUnitJournalHeading, // %1 how many
    cliBackupUnreadable,   // %1 path
    cliBackupWithoutImei,  // %1 path
    cliBackupsSynced,      // %1 backups folder, %2 recorded, %3 known before
    cliNobodyHas,          // %1 the number
    cliUsageUnitsList,
    cliHelpUnitsList,
    cliUsageUnitsAdd,
    cliHelpUnitsAdd,
    cliUsageUnitsImport,
    cliHelpUnitsImport,
    cliUsageUnitsShow,
    cliHelpUnitsShow,
    cliUsageUnitsRemove,
    cliHelpUnitsRemove,
    cliUsageUnitsSync,
    cliHelpUnitsSync,
    cliUsageWhoHas,
    cliHelpWhoHas,
    cliUsageJournal,
    cliHelpJournal,
    cliRegistryLine,        // below a registry command's help: --registry
    cliRegistryCommandHelp, // %1 usage, %2 what it does, %3 cliRegistryLine
    cliSyncLater,           // %1 the backup file in the backups folder
    cliUnitWithoutRoute,    // %1 a registry unit's name
    cliDriftUnknownImei,    // %1 IMEI
    cliDriftNoBackup,       // %1 name
    cliDriftOtherEdition,   // %1 name
    cliDriftAgainst,        // %1 name, %2 the backup's time
    cliUsageDrift,
    cliHelpDrift,
    cliJournalSyncLater,   // %1 the file that keeps the entry
    cliJournalNotKept,     // the entry could not be kept either
    cliJournalSynced,      // %1 folder, %2 entered
    cliJournalUnknownUnit, // %1 the file of an entry whose unit the registry does not know
    cliFieldCharacter,     // %1 key, %2 value, %3 a letter the unit's code page lacks
    cliColumnPort,         // the heads of ports' table, read by a person
    cliColumnPath,
    cliColumnState,
    cliColumnDevice,
    cliColumnReason,
    cliColumnAnswer, // ports --probe
    cliPortFree,     // ports: the states of a port
    cliPortAbsent,
    cliPortDenied,
    cliPortFailed,
    cliPortBusy,
    cliTakesNoRoute, // %1 command, %2 the route option given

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
    cliWayBackUnnamed,    // %1 a field's key or "slot N": held bytes no command writes back
    cliWayBackNotKept,    // %1 the file of what the unit held, %2 why it was not written
    // -- Names a screen reader says for controls whose captions do not --
    spokenSection,
    spokenPortOpen, // check box 1004
    spokenFirmware, // the fields of the configuration page
    spokenImei,
    spokenSignal,
    spokenUserName,
    spokenOutputName,  // %1 output number
    spokenClosureTime, // %1 output number
    spokenNumberEntry,
    spokenNumberList,
    spokenPosition,
    spokenPutNumber,     // the button "--->"
    spokenNumberOutput,  // %1 output number: a flag of the selected number
    spokenProgramOutput, // %1 program A or B, %2 output number
    spokenStart,         // the week program's times
    spokenEnd,
    spokenSetTime,          // %1 the time field the button sets
    spokenProgramDayOutput, // %1 program A or B, %2 output number, %3 day
    spokenHoursEntry,
    spokenMinutesEntry,
    spokenClearEntries,
    spokenInternetLog,
    spokenHistoryView,
    spokenHistoryCount,
    spokenOutputState,   // %1 output number: the info group
    spokenSecondsLeft,   // %1 output number
    spokenSwitchOutput,  // %1 output number: the control group
    spokenSwitchSeconds, // %1 output number
    spokenHistoryFrom,   // the history timeline's filters and list
    spokenHistoryTo,
    spokenHistoryEvents,

    // -- Pictures: the week chart, the history timeline, the signal meter --
    picturesSection,
    weekChartName,    // the chart's name, for screen readers
    weekDayLine,      // %1 day, %2 programme A, %3 programme B (one day of the chart)
    weekNothing,      // a programme that switches nothing that day
    weekSpan,         // %1 start, %2 end, %3 outputs
    weekPastMidnight, // %1 start, %2 end (the next day), %3 outputs
    weekInvalid,      // %1 start, %2 end as the bytes say
    weekOverlap,      // %1 from, %2 to: A and B run at the same time
    weekOutput1,      // what a span switches
    weekOutput2,
    weekOutputsBoth,
    weekOutputsNone,
    weekLegendPastMidnight,
    weekLegendInvalid,
    weekLegendOverlap,
    weekChartHelp,    // how to edit on the chart, by mouse and keys
    weekCopyWorkdays, // copy the chosen day to Monday to Friday
    weekCopyAllDays,  // copy the chosen day to every day
    weekCopyDayTip,   // %1 the chosen day
    signalWatch,      // the button that starts and stops the meter
    signalWatchTip,   // %1 seconds between readings on the serial line
    signalMeterName,  // the meter's name, for screen readers
    signalBandNone,   // the bands of the meter, weakest first
    signalBandPoor,
    signalBandFair,
    signalBandGood,
    signalBandExcellent,
    signalNoReading,       // the meter before its first reading
    signalNoAnswer,        // a reading without an answer
    signalUnknown,         // %1 the unit's text: no level in it
    signalDescription,     // %1 readings, %2 the last, %3 its band, %4 lowest, %5 highest
    historyKindAuthorised, // the kinds of event the timeline filters by
    historyKindUnauthorised,
    historyKindNumberList,
    historyKindSmsIn,
    historyKindSmsOut,
    historyKindUnknown,
    historyNumberFilter, // the placeholder of the number filter
    historyFrom,         // the date range
    historyTo,
    historyAllDays,    // the button that drops the date range
    historyShownCount, // %1 events shown, %2 events in all
    historyExportCsv,
    historyExportJson,
    historyExportTitle,
    historyExported, // %1 path, %2 events
    historyTimelineName,
    historyTimelineDescription, // %1 days, %2 events, %3 unauthorised, %4 busiest day, %5 its
                                // events
    historyInvalidDates,        // %1 events whose time is impossible
    historyDayTip,              // %1 day, %2 events, %3 unauthorised
    historyColumnTime,          // the heads of the list of shown events
    historyColumnKind,
    historyColumnNumber,
    historyInvalidTime, // %1 the bytes as recorded
    cliUsageSignal,     // velaconf-cli signal
    cliHelpSignal,
    cliHelpHistoryFormat, // history --format, after cliHelpHistory
    cliSignalLine,        // %1 time, %2 level, %3 band
    cliSignalNoAnswer,    // %1 time
    cliIntervalWanted,    // %1 the value given
    cliFormatWanted,      // %1 the value given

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
    menuUnits,              // the menu command that opens the units window
    unitsTitle,
    unitsSearch, // the search field's caption
    unitsList,   // the list of units, as a screen reader says it
    unitsColumnName,
    unitsColumnPlace,
    unitsColumnImei,
    unitsColumnLastBackup,
    unitsColumnLastWrite,
    unitsBackups, // the selected unit's backups
    unitsJournal, // the selected unit's writes
    unitsColumnTime,
    unitsColumnReason,
    unitsColumnWho,
    unitsColumnBlocks,
    unitsColumnVerified,
    unitsColumnInterrupted,
    unitsReasonByHand,
    unitsReasonBeforeWrite,
    unitsReasonFleetRun,
    unitsReasonRestore,
    unitsReasonImported,
    unitsYes,
    unitsNo,
    unitsBackupNotRecorded, // %1 the backup file, %2 why the registry refused it
    unitsWriteNotRecorded,  // %1 why the registry refused it
    unitsMatchNotRecorded,  // %1 why the registry refused it
    unitsColumnMatched,     // whether the unit held its latest backup when last seen
    unitsMatchedUnknown,    // never compared with its latest backup
    unitsMatchedTip,        // %1 when the unit was last seen whole

    // The units window's backups: compared, restored, taken in.
    unitsCompareBackups,          // the two backups chosen, with each other
    unitsCompareWithUnit,         // the backup chosen, with the unit
    unitsRestoreToUnit,           // the backup chosen, to the unit
    unitsBackupName,              // %1 the unit's name, %2 the backup's time
    unitsBackupsCompared,         // %1 the older backup's name, %2 the newer one's time
    unitsImported,                // %1 how many backup files were taken in
    unitsImportUnreadable,        // %1 the files that are no settings file
    unitsCompareBackupValues,     // %1 field, %2 the older backup's value, %3 the newer one's
    unitsCompareBackupsAgree,     // two backups without a difference
    unitsCompareUnitBackupValues, // %1 field, %2 the unit's value, %3 the backup's
    unitsCompareUnitBackupAgree,  // the unit holds the backup
    unitsCompareBackupsTitle,     // %1 the backups in words
    unitsCompareUnitTitle,        // %1 the backup in words
    unitsCompareCount,            // %1 how many fields differ
    unitsOfferAdd,                // %1 IMEI of a unit the registry does not know
    unitsOfferAddButton,
    unitsOfferNever,        // the offer's button: not for this unit again
    unitsOfferAdded,        // %1 IMEI
    unitsOfferDeclined,     // %1 IMEI
    unitsConnect,           // the units window: reach the unit chosen
    unitsConnectNoRoute,    // %1 unit name: neither a port nor a relay user id known
    unitsConnectPortAbsent, // %1 unit name, %2 its by-id link
    unitsExportBackup,      // the backup chosen, into a settings file
    unitsJournalChanges,    // the chosen write's changes, field by field
    unitsJournalNoFields,   // a write whose fields before it were not known
    unitsJournalDiffersAt,  // %1 the field or slot where the unit differed
    unitsJournalValues, // %1 field, %2 what the unit held before the write, %3 what it was given

    count
};

// The wording in the edition's language; %1, %2 … are filled by QString::arg.
QString toolText(const Edition& chosen, ToolText text);
