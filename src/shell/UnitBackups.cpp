// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitBackups.h"

#include "SettingsFiles.h"
#include "StatusReport.h"
#include "UnitWriteFlow.h"
#include "device/BackupStore.h"
#include "device/DeviceLink.h"
#include "device/SettingsImage.h"
#include "device/UnitBlocks.h"
#include "device/UnitComparison.h"
#include "device/UnitWrite.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/Settings.h"
#include "registry/BackupMatch.h"
#include "registry/BackupRecorder.h"
#include "texts/ToolTexts.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <memory>

namespace {
constexpr int fileUnreadableText = 29;
} // namespace

// Both references are kept, not copied, so host and files must outlive this object; offer_ works
// on the same host.
UnitBackups::UnitBackups(PageHost& host, SettingsFiles& files)
    : host_(host), files_(files), offer_(host) {}

// Built anew on each call, so the store follows the program folder as the host gives it at that
// moment.
BackupStore UnitBackups::store() const {
    return BackupStore(host_.programFolder());
}

// The link is told the result even when it is empty, so a failed read is noted like a good one.
QString UnitBackups::readImei(DeviceCommand& command) {
    const QString imei = UnitBlocks::readImei(command);
    host_.link().noteImeiRead(imei);
    return imei;
}

// Reads the blocks, writes the file, then records it in the registry. An empty path means no
// backup, with the reason in failure. A path with unrecorded set means the file exists but the
// registry failed. Callers use image only when a path came back.
QString UnitBackups::backUp(DeviceCommand& command, const QString& imei, QString& failure,
                            SettingsImage& image, UnitRegistry::BackupReason reason,
                            QString& unrecorded) {
    const Edition& chosen = host_.edition();
    const UnitBlocks::Result result = UnitBlocks::read(command, image);
    if (!result.ok) {
        failure =
            toolText(chosen, ToolText::backupFailed).arg(StatusReport::readFailure(chosen, result));
        return {};
    }
    const BackupStore backups = store();
    // One moment serves both the file and the registry entry, so the two carry the same time.
    const QDateTime made = QDateTime::currentDateTime();
    const QString path = backups.write(image, imei, made);
    if (path.isEmpty()) {
        failure = toolText(chosen, ToolText::backupCannotWrite).arg(backups.folder());
        return path;
    }
    // A failure here leaves path as it is: the file is already written and counts as a backup
    // without its registry entry.
    unrecorded = BackupRecorder(host_.settings().registryUrl)
                     .record(path, imei, image, chosen, reason, made);
    return path;
}

// A busy link returns empty without a word. An IMEI that could not be read does not stop the
// backup: the empty string goes on to backUp.
QString UnitBackups::backUpUnit() {
    if (host_.link().busy()) return {};
    DeviceCommand command(host_, host_.link());
    const QString imei = readImei(command);
    QString failure;
    const auto image = std::make_unique<SettingsImage>(host_.edition());
    QString unrecorded;
    const QString path =
        backUp(command, imei, failure, *image, UnitRegistry::BackupReason::byHand, unrecorded);
    if (path.isEmpty()) {
        StatusReport::show(host_, failure);
        host_.showMessage(failure);
        return path;
    }
    StatusReport::show(host_, toolText(host_.edition(), ToolText::backupSaved).arg(path));
    showBackupSaved(path, imei);
    // Comes after the saved message, so that the registry's reason is the last thing said.
    if (!unrecorded.isEmpty()) showUnrecorded(path, unrecorded);
    return path;
}

// The guard starts out as "proceed, no backup", so each early return of it unchanged lets the
// write go on. Only a cancelled question or a failed backup clears proceed, on which
// UnitWriteFlow::write stops before sending.
UnitBackups::WriteGuard UnitBackups::guardWrite(UnitRegistry::BackupReason reason) {
    WriteGuard guard;
    // Leaving here keeps guard.imei empty; the write flow then takes the IMEI the link already
    // knows.
    if (!host_.settings().askBackupBeforeWrite || host_.link().busy()) return guard;
    const Edition& chosen = host_.edition();
    DeviceCommand command(host_, host_.link());
    const QString imei = readImei(command);
    // Set before the returns below, so the journal gets this IMEI even when no question is asked
    // or no backup is made.
    guard.imei = imei;
    // A unit whose IMEI is unknown cannot be matched to its backups.
    if (!imei.isEmpty() && store().hasRecentBackup(imei, QDateTime::currentDateTime()))
        return guard;
    const QString question = imei.isEmpty()
                                 ? toolText(chosen, ToolText::backupBeforeWriteUnknownUnit)
                                 : toolText(chosen, ToolText::backupBeforeWrite).arg(imei);
    // The question's third answer, cancel, is its way out (Esc, closing it).
    enum Answer { backUpAndWrite, writeWithoutBackup };
    // The order must match Answer: choose returns the index, 0 for backing up first and 1 for
    // writing without.
    const QStringList answers{toolText(chosen, ToolText::answerBackUpAndWrite),
                              toolText(chosen, ToolText::answerWriteWithoutBackup)};
    const int answer = host_.prompts().choose(question, QString(), answers, backUpAndWrite);
    if (answer == writeWithoutBackup) return guard;
    // Whatever is neither 0 nor 1 counts as cancel.
    if (answer != backUpAndWrite) {
        guard.proceed = false;
        host_.showStatusLine(toolText(chosen, ToolText::writeNothingSent));
        return guard;
    }
    QString failure;
    auto image = std::make_unique<SettingsImage>(chosen);
    QString unrecorded;
    const QString path = backUp(command, imei, failure, *image, reason, unrecorded);
    if (path.isEmpty()) {
        // The user asked for a backup first, so without one the write must not start.
        guard.proceed = false;
        const QString stops = toolText(chosen, ToolText::backupStopsWrite).arg(failure);
        StatusReport::show(host_, stops);
        host_.showMessage(stops);
        return guard;
    }
    host_.showStatusLine(toolText(chosen, ToolText::backupSaved).arg(path));
    // The backup is in its file; the write goes ahead, and the registry's
    // failure stays in the message area for the user to read.
    if (!unrecorded.isEmpty()) showUnrecorded(path, unrecorded);
    // Handed over only once the file exists. The write flow takes a non-null backup as what the
    // unit holds and skips its own check of that, so it must come from this very read.
    guard.backup = std::move(image);
    guard.backupPath = path;
    // The write flow shows this in place of the "saved" sentence, and does not treat the backup as
    // the registry's latest.
    guard.unrecorded = unrecorded;
    return guard;
}

// Without an imei the offer comes back empty, and the message carries the folder button alone.
void UnitBackups::showBackupSaved(const QString& path, const QString& imei) {
    const QString saved = toolText(host_.edition(), ToolText::backupSaved).arg(path);
    host_.showStatusLine(saved);
    std::vector<MessageAction> actions{openFolder(host_.edition(), path)};
    // The offer's buttons call back into offer_, so this object must live as long as the message
    // can be clicked.
    UnitOffer::Offer offer = offer_.offerFor(imei, path, UnitRegistry::BackupReason::byHand);
    if (offer.text.isEmpty()) {
        host_.showMessage(saved, actions);
        return;
    }
    for (MessageAction& action : offer.actions)
        actions.push_back(std::move(action));
    host_.showMessage(saved + u'\n' + offer.text, actions);
}

void UnitBackups::showUnrecorded(const QString& path, const QString& why) {
    host_.showStatusLine(why);
    host_.showMessage(why, {openFolder(host_.edition(), path)});
}

// The folder is worked out now and copied into the action, which may run long after file is gone:
// "/data/b/unit.bin" gives "/data/b". UnitWriteFlow uses this button too.
MessageAction UnitBackups::openFolder(const Edition& chosen, const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    return {toolText(chosen, ToolText::messageOpenFolder),
            [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }};
}

void UnitBackups::restoreFromBackup(UnitWriteFlow& writes) {
    // The blocks reach the pages through the transfer buffer.
    if (host_.link().busy()) return;
    const Edition& chosen = host_.edition();
    const std::vector<BackupStore::Backup> backups = store().list();
    if (backups.empty()) {
        host_.prompts().message(toolText(chosen, ToolText::backupNone));
        return;
    }
    // The row picked here is used as an index into backups, so the table must keep the list's
    // order and the list must not be read again in between.
    const BackupStore::Table table = BackupStore::table(backups, chosen);
    const int row = host_.prompts().chooseRow(toolText(chosen, ToolText::menuRestore),
                                              table.headings, table.rows);
    // With three backups, rows 0 to 2 pass, while -1 or 3 ends the restore. The test comes before
    // the cast, which would turn -1 into a huge index.
    if (row < 0 || row >= static_cast<int>(backups.size())) return;

    const QString& path = backups[static_cast<std::size_t>(row)].path;
    // The file is read before the user is asked where it should go, so an unreadable one touches
    // neither pages nor unit.
    const auto image = std::make_unique<SettingsImage>(chosen);
    if (image->readFile(path) != SettingsImage::ReadResult::read) {
        host_.showStatusText(fileUnreadableText);
        return;
    }
    // Same order as the two answers given to choose below.
    enum Way { intoPages, toUnit };
    const QString name = QFileInfo(path).fileName();
    const int way = host_.prompts().choose(
        toolText(chosen, ToolText::restoreWhere).arg(name), QString(),
        {toolText(chosen, ToolText::restoreIntoPages), toolText(chosen, ToolText::restoreToUnit)},
        intoPages);
    if (way == toUnit) {
        writeToUnit(*image, path, writes);
        return;
    }
    if (way != intoPages) return;
    files_.takeImage(*image);
    host_.showStatusLine(toolText(chosen, ToolText::restoreLoaded).arg(path));
}

// Reads the unit, shows how it differs from the backup and writes only on a yes. Until
// writes.write is called nothing is sent for writing, so a failed read or a closed question leaves
// the unit's settings alone.
void UnitBackups::writeToUnit(const SettingsImage& backup, const QString& path,
                              UnitWriteFlow& writes) {
    const Edition& chosen = host_.edition();
    const auto unit = std::make_unique<SettingsImage>(chosen);
    DeviceCommand command(host_, host_.link());
    const UnitBlocks::Result read = UnitBlocks::read(command, *unit);
    if (!read.ok) {
        const QString failed =
            toolText(chosen, ToolText::compareFailed).arg(StatusReport::readFailure(chosen, read));
        StatusReport::show(host_, failed);
        host_.showMessage(failed);
        return;
    }
    const QString unnoted =
        BackupMatch(host_.settings().registryUrl)
            .afterRead(host_.link().lineImei(), *unit, chosen, QDateTime::currentDateTime());
    // A registry failure is only reported; the comparison needs just the blocks that were read.
    if (!unnoted.isEmpty()) host_.showMessage(unnoted);
    const QStringList differences =
        UnitComparison::differences(*unit, backup, chosen, ToolText::unitsCompareUnitBackupValues);
    const QString name = QFileInfo(path).fileName();
    // The whole comparison is the details; the question names how much differs.
    const int answer = host_.prompts().choose(
        toolText(chosen, ToolText::restoreCompareTitle).arg(name) + u'\n' +
            toolText(chosen, ToolText::compareCount).arg(differences.size()),
        UnitComparison::text(differences, chosen, ToolText::unitsCompareUnitBackupAgree),
        {toolText(chosen, ToolText::restoreToUnit)}, -1);
    // There is one answer, index 0; any other result is a refusal.
    if (answer != 0) {
        host_.showStatusLine(toolText(chosen, ToolText::writeNothingSent));
        return;
    }
    std::vector<UnitWrite::Block> blocks = UnitWrite::blocksOf(backup);
    // What the comparison read is what the unit holds: only what differs goes out.
    UnitWrite::setHeld(blocks, *unit);
    // Guarded, so the question about a backup of the unit's present settings may still come first.
    // The result is true only when the backup itself went in: if the write failed and the user had
    // the old blocks put back, it is false and no "restored" message appears.
    if (writes.write(std::move(blocks), true, UnitRegistry::BackupReason::restore)) {
        const QString written = toolText(chosen, ToolText::restoreWritten).arg(path);
        host_.showStatusLine(written);
        host_.showMessage(written);
    }
}
