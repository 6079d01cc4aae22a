// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpText.h"

#include "app/Version.h"
#include "texts/ToolTexts.h"

namespace {

// Builds the help and version output in the wording of the edition passed in. A constant table
// ties a command to its usage line and its description, and commandHelp() looks the command up
// there and sets both into one of two frames, chosen by whether the command concerns the registry
// alone. The functions change no shared state, so they can be called in any order.
struct CommandText {
    Command command;
    ToolText usage;
    ToolText text;
};

// The rows hold only text identifiers; the wording is fetched at each call, so one table serves
// every edition. Rows are found by their command value, not by position, so their order is free,
// but a command added without a row still compiles and gets the general help.
constexpr CommandText commandTexts[] = {
    {Command::info, ToolText::cliUsageInfo, ToolText::cliHelpInfo},
    {Command::backup, ToolText::cliUsageBackup, ToolText::cliHelpBackup},
    {Command::restore, ToolText::cliUsageRestore, ToolText::cliHelpRestore},
    {Command::diff, ToolText::cliUsageDiff, ToolText::cliHelpDiff},
    {Command::numbersExport, ToolText::cliUsageNumbersExport, ToolText::cliHelpNumbersExport},
    {Command::numbersImport, ToolText::cliUsageNumbersImport, ToolText::cliHelpNumbersImport},
    {Command::history, ToolText::cliUsageHistory, ToolText::cliHelpHistory},
    {Command::clockSet, ToolText::cliUsageClockSet, ToolText::cliHelpClockSet},
    {Command::outputs, ToolText::cliUsageOutputs, ToolText::cliHelpOutputs},
    {Command::signal, ToolText::cliUsageSignal, ToolText::cliHelpSignal},
    {Command::get, ToolText::cliUsageGet, ToolText::cliHelpGet},
    {Command::set, ToolText::cliUsageSet, ToolText::cliHelpSet},
    {Command::numbersSet, ToolText::cliUsageNumbersSet, ToolText::cliHelpNumbersSet},
    {Command::numbersClear, ToolText::cliUsageNumbersClear, ToolText::cliHelpNumbersClear},
    {Command::productionInfo, ToolText::cliUsageProductionInfo, ToolText::cliHelpProductionInfo},
    {Command::ports, ToolText::cliUsagePorts, ToolText::cliHelpPorts},
    {Command::outputsSet, ToolText::cliUsageOutputsSet, ToolText::cliHelpOutputsSet},
    {Command::passwordChange, ToolText::cliUsagePasswordChange, ToolText::cliHelpPasswordChange},
    {Command::credit, ToolText::cliUsageCredit, ToolText::cliHelpCredit},
    {Command::historyClear, ToolText::cliUsageHistoryClear, ToolText::cliHelpHistoryClear},
    {Command::imageRead, ToolText::cliUsageImageRead, ToolText::cliHelpImageRead},
    {Command::imageWrite, ToolText::cliUsageImageWrite, ToolText::cliHelpImageWrite},
    {Command::unitsList, ToolText::cliUsageUnitsList, ToolText::cliHelpUnitsList},
    {Command::unitsAdd, ToolText::cliUsageUnitsAdd, ToolText::cliHelpUnitsAdd},
    {Command::unitsImport, ToolText::cliUsageUnitsImport, ToolText::cliHelpUnitsImport},
    {Command::unitsShow, ToolText::cliUsageUnitsShow, ToolText::cliHelpUnitsShow},
    {Command::unitsRemove, ToolText::cliUsageUnitsRemove, ToolText::cliHelpUnitsRemove},
    {Command::unitsSync, ToolText::cliUsageUnitsSync, ToolText::cliHelpUnitsSync},
    {Command::whoHas, ToolText::cliUsageWhoHas, ToolText::cliHelpWhoHas},
    {Command::journal, ToolText::cliUsageJournal, ToolText::cliHelpJournal},
    {Command::drift, ToolText::cliUsageDrift, ToolText::cliHelpDrift},
};

} // namespace

QString generalHelp(const Edition& words) {
    return toolText(words, ToolText::cliHelp);
}

QString commandHelp(const Edition& words, Command command) {
    for (const CommandText& entry : commandTexts) {
        if (entry.command != command) continue;
        QString text = toolText(words, entry.text);
        // The format notes join the description before the frame is filled, so they appear inside
        // it, ahead of whatever the frame puts after its description.
        if (command == Command::history) text += toolText(words, ToolText::cliHelpHistoryFormat);
        // registryOnly() is asked of an invocation, so a default one is made with nothing but the
        // command set: the frame depends on the command, not on the options the user gave.
        Invocation asked;
        asked.command = command;
        // The registry's commands reach no unit: their help names the registry, not a route.
        if (asked.registryOnly())
            return toolText(words, ToolText::cliRegistryCommandHelp)
                .arg(toolText(words, entry.usage), text,
                     toolText(words, ToolText::cliRegistryLine));
        // The three texts go in with a single arg() call, which replaces all markers in one pass:
        // a "%1" inside a description stays as it is, where chained calls would fill it. For info,
        // the markers take cliUsageInfo, cliHelpInfo and cliRouteLine in turn.
        return toolText(words, ToolText::cliCommandHelp)
            .arg(toolText(words, entry.usage), text, toolText(words, ToolText::cliRouteLine));
    }
    // Reached only when the table has no row for the command.
    return generalHelp(words);
}

// The version is filled in before the licence is appended, so a percent sign in the licence text
// is left alone.
QString versionText(const Edition& words) {
    return QStringLiteral("velaconf-cli %1\n").arg(QStringLiteral(VELACONF_VERSION)) +
           toolText(words, ToolText::versionLicence);
}
