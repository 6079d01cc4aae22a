// SPDX-License-Identifier: GPL-3.0-or-later
// What a run records in the unit registry: its backups and its writes.
#include "UnitJob.h"

#include "device/BackupStore.h"
#include "device/DeviceCommand.h"
#include "registry/BackupRecorder.h"
#include "registry/WriteRecorder.h"

bool UnitJob::recording() const {
    return UnitRegistry::madeAt(plan_.invocation.registryUrl);
}

QString UnitJob::unitImei() {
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
            .record(path, imei, image, plan_.edition(), reason, made, &plan_.words);
    if (unrecorded.isEmpty()) return;
    QString kept = path;
    if (!inBackups) {
        // units sync takes in what lies in the backups folder: a copy goes there.
        kept = BackupStore(AppSettings::dataFolder()).write(image, imei, made);
        if (kept.isEmpty()) {
            unrecorded_ << unrecorded + u'\n' +
                               toolText(plan_.words, ToolText::backupCannotWrite)
                                   .arg(BackupStore(AppSettings::dataFolder()).folder());
            return;
        }
    }
    unrecorded_ << unrecorded + u'\n' + text(ToolText::cliSyncLater).arg(kept);
}

void UnitJob::recordWrite(const UnitWrite::Outcome& outcome,
                          const std::vector<UnitWrite::Block>& blocks, const QString& imei) {
    if (!recording()) return;
    const QString unrecorded = WriteRecorder(plan_.invocation.registryUrl)
                                   .record(imei, outcome, blocks, plan_.edition(),
                                           QDateTime::currentDateTimeUtc(), &plan_.words);
    if (!unrecorded.isEmpty()) unrecorded_ << unrecorded;
}
