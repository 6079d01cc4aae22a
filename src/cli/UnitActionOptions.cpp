// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitActionOptions.h"

#include "DashFile.h"
#include "device/MemoryImage.h"
#include "device/UnitActions.h"
#include "texts/ToolTexts.h"

namespace UnitActionOptions {

// Checks the options of the one-step unit commands and stores what passes in the invocation. An
// empty text means that the command line may go on. read settles only where the new password comes
// from and does not fetch it; the file option wins over the environment variable. It compares that
// source with passwordFrom and unitsFile, so both must be set before the call.
QString read(bool fileSet, const QString& file, const Edition& texts, Invocation& invocation) {
    using From = Invocation::PasswordFrom;
    if (invocation.command != Command::passwordChange) return {};
    if (fileSet) {
        if (file.isEmpty())
            return toolText(texts, ToolText::cliMissingValue)
                .arg(QStringLiteral("--new-password-file"));
        invocation.newPasswordFile = file;
        // An environment variable that is set but empty counts as missing, so it ends in the error
        // below.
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
    if (invocation.newPasswordFrom == From::standardInput && DashFile::is(invocation.unitsFile))
        return toolText(texts, ToolText::cliExcludeEachOther)
            .arg(QStringLiteral("--new-password-file -"), QStringLiteral("--units -"));
    return {};
}

// Only a code that is too long is refused; an empty one passes.
QString readCreditCode(const Edition& texts, const Invocation& invocation) {
    if (invocation.creditCode.size() > UnitActions::creditCodeLength)
        return toolText(texts, ToolText::cliCreditCodeLength)
            .arg(UnitActions::creditCodeLength)
            .arg(invocation.creditCode.size());
    return {};
}

QString readImageRange(bool given, const QString& range, const Edition& texts,
                       Invocation& invocation) {
    if (!given || invocation.command != Command::imageWrite) return {};
    const QStringList ends = range.trimmed().split(u'-');
    bool firstOk = false;
    bool lastOk = false;
    // Base 0 lets the prefix choose the base: "0x100-0x1FF" gives 256 and 511. value() returns an
    // empty text for a missing end, which then fails to convert.
    const uint first = ends.value(0).trimmed().toUInt(&firstOk, 0);
    const uint last = ends.value(1).trimmed().toUInt(&lastOk, 0);
    // Both ends are included, so last must be below the size, while first may equal last for a
    // single byte.
    if (ends.size() != 2 || !firstOk || !lastOk || first > last || last >= MemoryImage::size)
        return toolText(texts, ToolText::cliImageRange).arg(range);
    QStringList areas;
    for (const MemoryImage::Area& area : MemoryImage::writableAreas(*invocation.edition))
        areas << QStringLiteral("0x%1-0x%2")
                     .arg(area.address, 4, 16, QChar(u'0'))
                     .arg(area.address + area.size - 1, 4, 16, QChar(u'0'));
    if (!MemoryImage::writable(*invocation.edition, first, last))
        return toolText(texts, ToolText::cliImageRangeNotWritable).arg(range, areas.join(u','));
    // Stored only after every check, so a refused range leaves the invocation as it was.
    invocation.rangeFirst = first;
    invocation.rangeLast = last;
    return {};
}

} // namespace UnitActionOptions
