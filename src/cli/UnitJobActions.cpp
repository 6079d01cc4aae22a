// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the window's one-step buttons: ulož heslo, načti kredit,
// Nuluj historii. Each is one transfer; the unit's answer is the result.
#include "UnitJob.h"

#include "device/DeviceLink.h"
#include "device/UnitActions.h"
#include "device/UnitQueries.h"

// Sends one request over command_ and turns the reply into a UnitResult. For the password, credit
// and history commands, a reply that is not accepted goes to outcomeFailure with a phrase for what
// was being done. The port probe instead counts every reply as a finding.
UnitResult UnitJob::passwordChange() {
    const Outcome outcome = UnitActions::changePassword(*command_, plan_.invocation.newPassword);
    if (!outcome.accepted()) return outcomeFailure(outcome, text(ToolText::cliChangingPassword));
    UnitResult result;
    result.text = line(ToolText::cliPasswordChanged);
    return result;
}

UnitResult UnitJob::credit() {
    const UnitActions::CreditReading read =
        UnitActions::enquireCredit(*command_, plan_.invocation.creditCode);
    if (!read.outcome.accepted())
        return outcomeFailure(read.outcome, text(ToolText::cliEnquiringCredit));
    UnitResult result;
    // The text for standard output gets its own line end; the JSON value stays bare.
    result.text = read.text + u'\n';
    result.data.insert(QLatin1String("credit"), read.text);
    return result;
}

UnitResult UnitJob::portProbe() {
    const UnitQueries::TextReading read = UnitQueries::readText(*command_, RequestKind::firmware);
    UnitResult result;
    // A refusal or no usable reply is still an answer about the port, so both leave exitCode at 0
    // and differ only in the text.
    if (read.outcome.accepted())
        result.text = read.text;
    else if (read.outcome.refused())
        result.text = text(ToolText::cliProbeRefused);
    else
        result.text = text(ToolText::cliProbeSilent);
    return result;
}

UnitResult UnitJob::historyClear() {
    const Outcome outcome = UnitActions::clearHistory(*command_);
    if (!outcome.accepted()) return outcomeFailure(outcome, text(ToolText::cliClearingHistory));
    UnitResult result;
    result.text = line(ToolText::cliHistoryCleared);
    return result;
}
