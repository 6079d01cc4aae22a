// SPDX-License-Identifier: GPL-3.0-or-later
// What a run records in the unit registry: its backups and its writes.
#include "UnitJob.h"

#include "ExitCode.h"
#include "RegistryFleet.h"
#include "device/BackupStore.h"
#include "device/DeviceCommand.h"
#include "device/DeviceLink.h"
#include "device/UnitQueries.h"
#include "registry/BackupRecorder.h"
#include "registry/PendingJournal.h"
#include "registry/WriteRecorder.h"

#include <memory>

// Records a run's backups and writes in the unit registry, and compares a unit with its latest
// recorded backup. With no registry in use, recording returns at once. When a recorder hands back
// a problem text, the data is kept locally for a later sync if possible, and a message is added to
// unrecorded_ while the command's result stays as it is. The IMEI is shared through imei_ and
// imeiAsked_, whichever method reads it first.
bool UnitJob::recording() const {
    return UnitRegistry::madeAt(plan_.invocation.registryUrl);
}

QString UnitJob::registryUnit() const {
    // A run over --units @registry names each unit by its registry name.
    return RegistryFleet::names(plan_.invocation.unitsFile) ? route_.name : QString();
}

QString UnitJob::unitImei() {
    // The flag is set before the read, so a failed read is not tried again; an empty imei_ then
    // means it could not be read.
    if (!imeiAsked_) {
        imeiAsked_ = true;
        imei_ = UnitBlocks::readImei(*command_);
    }
    return imei_;
}

void UnitJob::recordBackup(const QString& path, const SettingsImage& image,
                           UnitRegistry::BackupReason reason, const QDateTime& made,
                           bool inBackups) {
    if (!recording()) return;
    const QString imei = unitImei();
    // The registry keeps each backup in the edition's words, as the window does.
    const QString unrecorded =
        BackupRecorder(plan_.invocation.registryUrl)
            .record(path, imei, image, plan_.edition(), reason, made, &plan_.words, registryUnit());
    // An empty text from the recorder means the backup was recorded.
    if (unrecorded.isEmpty()) return;
    QString kept = path;
    if (!inBackups) {
        // units sync takes in what lies in the backups folder: a copy goes there.
        kept = BackupStore(AppSettings::dataFolder()).write(image, imei, made);
        // Neither the registry nor the backups folder took the backup, so the message names the
        // folder and leaves out the hint about syncing later.
        if (kept.isEmpty()) {
            unrecorded_ << unrecorded + u'\n' +
                               toolText(plan_.words, ToolText::backupCannotWrite)
                                   .arg(BackupStore(AppSettings::dataFolder()).folder());
            return;
        }
    }
    unrecorded_ << unrecorded + u'\n' + text(ToolText::cliSyncLater).arg(kept);
}

// The IMEI comes from the caller, and nothing is asked of the unit here.
void UnitJob::recordWrite(const UnitWrite::Outcome& outcome,
                          const std::vector<UnitWrite::Block>& blocks, const QString& imei) {
    if (!recording()) return;
    // Taken once, so that the registry and the journal entry carry the same time for one write.
    const QDateTime written = QDateTime::currentDateTimeUtc();
    const QString unrecorded =
        WriteRecorder(plan_.invocation.registryUrl)
            .record(imei, outcome, blocks, plan_.edition(), written, &plan_.words, registryUnit());
    if (unrecorded.isEmpty()) return;
    // Kept for units sync, as a backup file is.
    const QString kept =
        PendingJournal(AppSettings::dataFolder())
            .keep(imei, UnitRegistry::journalEntryOf(
                            0, outcome, blocks, WriteRecorder::changesOf(blocks, plan_.edition()),
                            written, UnitRegistry::currentUser()));
    unrecorded_ << unrecorded + u'\n' +
                       (kept.isEmpty() ? text(ToolText::cliJournalNotKept)
                                       : text(ToolText::cliJournalSyncLater).arg(kept));
}

// Refuses early, in order: no IMEI, a registry error, an unknown unit, no backup, another edition.
// Only then are the unit's blocks read.
UnitResult UnitJob::drift() {
    progress_.planned.store(SettingsImage::sizeFor(plan_.edition()));
    // Read here and not through unitImei(), because the outcome is needed to report why the read
    // failed.
    const UnitQueries::TextReading read = UnitQueries::readText(*command_, RequestKind::imei);
    if (!read.outcome.accepted())
        return outcomeFailure(read.outcome, text(ToolText::cliReadingImei));
    imei_ = read.text.left(DeviceLink::imeiLength);
    // Marks the IMEI as known, so that a later unitImei() does not ask the unit again.
    imeiAsked_ = true;
    // The registry first: a unit it has no backup of is not read at all.
    UnitRegistry registry;
    std::optional<UnitRegistry::Unit> known;
    std::optional<UnitRegistry::Backup> latest;
    std::optional<SettingsImage> backup;
    UnitRegistry::Status status = registry.open(plan_.invocation.registryUrl);
    // Each step runs only if the one before succeeded and found something. A unit or backup that
    // is not found leaves the status ok and its optional empty, which keeps "not there" apart from
    // a registry error.
    if (status.ok()) status = registry.unitByImei(imei_, known);
    if (status.ok() && known) status = registry.latestBackup(known->id, latest);
    if (status.ok() && latest) status = registry.backupImage(latest->id, backup);
    if (!status.ok()) {
        UnitResult failure = badInput(registry.text(status, plan_.words));
        // badInput builds the message; its exit code is replaced so that a registry error can be
        // told from bad input.
        failure.exitCode = ExitCode::registry;
        return failure;
    }
    if (!known) return badInput(text(ToolText::cliDriftUnknownImei).arg(imei_));
    if (!latest || !backup) return badInput(text(ToolText::cliDriftNoBackup).arg(known->name));
    // Checked before the comparison, since both images must be laid out for the same edition.
    if (latest->edition != plan_.edition().language)
        return badInput(text(ToolText::cliDriftOtherEdition).arg(known->name));
    const auto unit = std::make_unique<SettingsImage>(plan_.edition());
    UnitResult failure;
    if (!readUnitBlocks(*unit, failure)) return failure;
    const QDateTime made = latest->made.toLocalTime();
    // The path is empty because the other side is a registry backup. The exit code and the differs
    // flag are those that compared() sets.
    UnitResult result = compared(*unit, *backup, QString());
    result.text = line(ToolText::cliDriftAgainst)
                      .arg(known->name, made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) +
                  result.text;
    result.data.insert(QLatin1String("registryUnit"), known->name);
    // UTC in ISO form for the JSON, while the text above shows local time.
    result.data.insert(QLatin1String("backup"), latest->made.toUTC().toString(Qt::ISODate));
    return result;
}
