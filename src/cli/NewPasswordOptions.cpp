// SPDX-License-Identifier: GPL-3.0-or-later
#include "NewPasswordOptions.h"

#include "DashFile.h"
#include "device/UnitActions.h"
#include "texts/ToolTexts.h"

namespace NewPasswordOptions {

// Settles only where the new password comes from; PasswordSource::readNew fetches it later. The
// option wins over the environment. Call it once passwordFrom and unitsFile are set, since the
// clashes over standard input are judged by them.
QString read(bool fileSet, const QString& file, const Edition& texts, Invocation& invocation) {
    using From = Invocation::PasswordFrom;
    if (invocation.command != Command::passwordChange) return {};
    if (fileSet) {
        // An option given with an empty value is an error and does not fall back to the
        // environment.
        if (file.isEmpty())
            return toolText(texts, ToolText::cliMissingValue)
                .arg(QStringLiteral("--new-password-file"));
        invocation.newPasswordFile = file;
        invocation.newPasswordFrom = DashFile::is(file) ? From::standardInput : From::file;
    } else if (!qEnvironmentVariableIsEmpty("VELACONF_NEW_PASSWORD")) {
        invocation.newPasswordFrom = From::environment;
    } else {
        return toolText(texts, ToolText::cliNewPasswordWanted);
    }
    // Standard input holds one secret at most.
    if (invocation.newPasswordFrom == From::standardInput &&
        invocation.passwordFrom == From::standardInput)
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--password -"), QStringLiteral("--new-password-file -"));
    // The units list would use up standard input as well, so it cannot share it with the password.
    if (invocation.newPasswordFrom == From::standardInput && DashFile::is(invocation.unitsFile))
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--new-password-file -"), QStringLiteral("--units -"));
    return {};
}

// Only the upper limit is checked, so an empty code passes; the message gives the limit first,
// then the length found.
QString readCreditCode(const Edition& texts, const Invocation& invocation) {
    if (invocation.creditCode.size() > UnitActions::creditCodeLength)
        return toolText(texts, ToolText::cliCreditCodeLength)
            .arg(UnitActions::creditCodeLength)
            .arg(invocation.creditCode.size());
    return {};
}

} // namespace NewPasswordOptions
