// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/PortProblemText.h"

#include "texts/ToolTexts.h"

namespace {
// The way to free the port from a program that is known to take serial ports.
QString freeingHint(const Edition& chosen, const QStringList& programs) {
    // Stays empty when neither program is in the list, so callers append the result without asking
    // first. Each hint brings its own leading space, which sets it off from the sentence before
    // it; with both programs listed, both hints follow one after the other.
    QString hints;
    // Looks for a whole list element, with case, not for a part of one. The list must therefore
    // hold bare program names: "ModemManager (pid 812)" would not be found.
    if (programs.contains(QLatin1String("ModemManager")))
        hints += QLatin1Char(' ') + toolText(chosen, ToolText::portModemManagerHint);
    // A separate test and not an else, since both programs can be in the list.
    if (programs.contains(QLatin1String("brltty")))
        hints += QLatin1Char(' ') + toolText(chosen, ToolText::portBrlttyHint);
    return hints;
}

// Picks the most exact message the problem allows: known holders first, then likely programs, then
// the bare statement that the port is in use.
QString inUseText(const Edition& chosen, const PortProblem& problem) {
    const QString separator = QStringLiteral(", ");
    // Known holders win over likely programs: when there are holders, problem.likely is not looked
    // at.
    if (!problem.holders.isEmpty()) {
        // Each with its id: two processes of one program are told apart, and
        // the one to end is named.
        QStringList processes;
        // Kept beside processes because freeingHint() compares bare names, while the entries of
        // processes carry the process id as well.
        QStringList names;
        for (const DeviceHolder& holder : problem.holders) {
            // Gives "ModemManager (pid 812)" in English. Passing both values in one arg() call
            // fills the places in a single pass, so a percent sign followed by a digit in a
            // program's name is not taken for a place to fill.
            processes.append(toolText(chosen, ToolText::portHolder)
                                 .arg(holder.name, QString::number(holder.pid)));
            // A program that runs twice is listed twice here. That does no harm, since
            // freeingHint() only asks whether a name is present and adds its hint once.
            names.append(holder.name);
        }
        // Device and list are filled in one arg() call for the same reason as above. The hint is
        // appended after that and so is never searched for places to fill.
        return toolText(chosen, ToolText::portInUseBy)
                   .arg(problem.device, processes.join(separator)) +
               freeingHint(chosen, names);
    }
    // These are plain names without process ids, so the same list serves both the sentence and
    // freeingHint().
    if (!problem.likely.isEmpty())
        return toolText(chosen, ToolText::portInUseProbably)
                   .arg(problem.device, problem.likely.join(separator)) +
               freeingHint(chosen, problem.likely);
    // With neither holders nor likely programs there is no name to match, so no hint is added.
    return toolText(chosen, ToolText::portInUse).arg(problem.device);
}
} // namespace

QString portProblemText(const Edition& chosen, const PortProblem& problem) {
    // Each kind reads its own members of problem: rootOnly and group for denied access, holders
    // and likely for a port in use, systemMessage for the rest. The device is named in every
    // message.
    switch (problem.kind) {
    case PortProblem::Kind::accessDenied:
        // Asked first, because the other message tells the user to join problem.group, and that
        // advice does not fit a device that only root may use.
        if (problem.rootOnly)
            return toolText(chosen, ToolText::portAccessDeniedRoot).arg(problem.device);
        // The text names the group three times, the last time inside the usermod command. arg()
        // replaces each occurrence of %2, so the command comes out ready to copy.
        return toolText(chosen, ToolText::portAccessDenied).arg(problem.device, problem.group);
    case PortProblem::Kind::inUse:
        return inUseText(chosen, problem);
    case PortProblem::Kind::other:
        // Leaves the switch for the general message, which also covers a value outside the
        // enumeration.
        break;
    }
    // Passes on the system's own words unchanged, so this part need not be in the edition's
    // language.
    return toolText(chosen, ToolText::portOpenFailed).arg(problem.device, problem.systemMessage);
}
