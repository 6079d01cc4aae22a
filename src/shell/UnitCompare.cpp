// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitCompare.h"

#include "SettingsFiles.h"
#include "StatusReport.h"
#include "device/DeviceLink.h"
#include "device/SettingsImage.h"
#include "device/UnitBlocks.h"
#include "device/UnitComparison.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/FileReplace.h"
#include "platform/PrivateFiles.h"
#include "platform/Settings.h"
#include "registry/BackupMatch.h"
#include "texts/ToolTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {
// Held without its dot: the file dialog takes it as the default suffix, and saveText adds the dot
// itself.
const QString textSuffix = QStringLiteral("txt");
constexpr int compareSaveFailedText = 8;
} // namespace

UnitCompare::UnitCompare(PageHost& host, SettingsFiles& files) : host_(host), files_(files) {}

// Reports its own failure, so callers just return on false. The registry is asked only after a
// complete read, since part of a unit could not be matched to a backup.
bool UnitCompare::readUnit(SettingsImage& unit) {
    const Edition& chosen = host_.edition();
    DeviceCommand command(host_, host_.link());
    const UnitBlocks::Result result = UnitBlocks::read(command, unit);
    if (!result.ok) {
        StatusReport::show(host_, toolText(chosen, ToolText::compareFailed)
                                      .arg(StatusReport::readFailure(chosen, result)));
        return false;
    }
    // The unit seen whole: the registry notes whether it still holds its latest backup.
    const QString unnoted =
        BackupMatch(host_.settings().registryUrl)
            .afterRead(host_.link().lineImei(), unit, chosen, QDateTime::currentDateTime());
    // Trouble with the registry is shown but does not fail the read: the comparison goes on.
    if (!unnoted.isEmpty()) host_.showMessage(unnoted);
    return true;
}

// The common end of the three comparisons. The count goes to the status report even when it is 0,
// and the full text opens as a list.
void UnitCompare::show(const QString& title, const QStringList& differences, ToolText count,
                       ToolText agree) {
    const Edition& chosen = host_.edition();
    const QString text = UnitComparison::text(differences, chosen, agree);
    StatusReport::show(host_, toolText(chosen, count).arg(differences.size()));
    // The text is copied into the save action, because the local one ends with this method; this
    // object must live as long as the list can call it.
    host_.prompts().showList(title, text, [this, text] { saveText(text); });
}

void UnitCompare::compareWithUnit() {
    // The week program is collected through the transfer buffer.
    if (host_.link().busy()) return;
    const Edition& chosen = host_.edition();
    // What the pages would write now, before the unit's blocks take the buffer.
    const auto pages = std::make_unique<SettingsImage>(chosen);
    files_.collectImage(*pages, false);
    const auto unit = std::make_unique<SettingsImage>(chosen);
    // The pages are already collected in their own image, so giving up here leaves nothing to
    // undo.
    if (!readUnit(*unit)) return;
    show(toolText(chosen, ToolText::compareTitle),
         UnitComparison::differences(*unit, *pages, chosen), ToolText::compareCount,
         ToolText::compareNoDifferences);
}

// The backup arrives as a finished image, so unlike compareWithUnit nothing is collected from the
// pages.
void UnitCompare::compareWithBackup(const SettingsImage& backup, const QString& name) {
    if (host_.link().busy()) return;
    const Edition& chosen = host_.edition();
    const auto unit = std::make_unique<SettingsImage>(chosen);
    if (!readUnit(*unit)) return;
    show(toolText(chosen, ToolText::unitsCompareUnitTitle).arg(name),
         UnitComparison::differences(*unit, backup, chosen, ToolText::unitsCompareUnitBackupValues),
         ToolText::unitsCompareCount, ToolText::unitsCompareUnitBackupAgree);
}

// Needs no test for a busy link, as both images are in memory; it works during a transfer or with
// no unit connected. Older goes first to match the order in which the values are listed.
void UnitCompare::compareBackups(const SettingsImage& older, const SettingsImage& newer,
                                 const QString& name) {
    const Edition& chosen = host_.edition();
    show(toolText(chosen, ToolText::unitsCompareBackupsTitle).arg(name),
         UnitComparison::differences(older, newer, chosen, ToolText::unitsCompareBackupValues),
         ToolText::unitsCompareCount, ToolText::unitsCompareBackupsAgree);
}

void UnitCompare::saveText(const QString& text) {
    const Edition& chosen = host_.edition();
    // Made before the dialog opens, which starts in this folder.
    makePrivateFolder(files_.folder(), true);
    const QString filter =
        QStringLiteral("%1 (*.txt);;%2 (*)")
            .arg(toolText(chosen, ToolText::filesText), toolText(chosen, ToolText::filesAll));
    QString path = host_.prompts().saveFileName(toolText(chosen, ToolText::compareTitle),
                                                files_.folder(), filter, textSuffix);
    if (path.isEmpty()) return;
    // A name typed without a suffix gets one: "unit7" becomes "unit7.txt", while "unit7.log" stays
    // as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + textSuffix;
    // Kept in a variable because constData points into it. Its size counts bytes, not characters:
    // a degree sign takes two.
    const QByteArray bytes = text.toUtf8();
    // The second step runs only after the file has been replaced, and the saved line needs both to
    // succeed.
    if (replaceFile(path, bytes.constData(), bytes.size()) && keepPrivateIn(path, files_.folder()))
        host_.showStatusLine(toolText(chosen, ToolText::compareSaved).arg(path));
    else
        host_.showStatusText(compareSaveFailedText);
}
