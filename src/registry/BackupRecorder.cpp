// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupRecorder.h"

#include "texts/ToolTexts.h"

BackupRecorder::BackupRecorder(const QString& url) : url_(url) {}

QString BackupRecorder::record(const QString& path, const QString& imei, const SettingsImage& image,
                               const Edition& chosen, UnitRegistry::BackupReason reason,
                               const QDateTime& made, const Edition* words,
                               const QString& named) const {
    UnitRegistry registry;
    std::optional<UnitRegistry::Unit> unit;
    UnitRegistry::Status status = registry.openForRecord(url_, imei, named, unit);
    if (status.ok() && unit)
        status = registry.recordBackup(unit->id, image, chosen, reason, made,
                                       UnitRegistry::currentUser(), nullptr, path);
    // A backup read now is what the unit holds now: it matches its latest
    // backup, this one. A file taken in from the folder says nothing of today.
    if (status.ok() && unit && reason != UnitRegistry::BackupReason::imported)
        status = registry.setMatched(unit->id, true, made);
    if (status.ok()) return {};
    const Edition& told = words != nullptr ? *words : chosen;
    return toolText(told, ToolText::unitsBackupNotRecorded).arg(path, registry.text(status, told));
}
