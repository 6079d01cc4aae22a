// SPDX-License-Identifier: GPL-3.0-or-later
// velaconf-cli: the device link and blocks of velaconf from the command
// line, for one unit or a fleet.
#include "CommandLine.h"
#include "CommandRun.h"
#include "Interrupt.h"
#include "texts/ToolTexts.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // The application object has to exist before QCoreApplication::arguments() is called below.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velaconf-cli"));
    const AppSettings settings = AppSettings::load();
    const Edition::Language language = localeLanguage();
    const ParsedCommandLine parsed =
        parseCommandLine(QCoreApplication::arguments(), settings, language);
    switch (parsed.action) {
    case ParsedCommandLine::Action::print:
        std::fputs(qUtf8Printable(parsed.text), stdout);
        return parsed.exitCode;
    case ParsedCommandLine::Action::fail:
        // A refused command line leaves no invocation to take an edition from, so the message is
        // worded in the locale's language.
        printError(toolText(wordsOf(language), ToolText::cliSeeHelp).arg(parsed.text));
        return parsed.exitCode;
    case ParsedCommandLine::Action::run:
        break;
    }
    // Reached only when there is a command to run: the print and fail cases have already returned.
    // The run gets the flag's address, so it can look at the flag while it works.
    Interrupt::install();
    return CommandRun(parsed.invocation, settings, &Interrupt::flag()).run();
}
