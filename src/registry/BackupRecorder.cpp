// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupRecorder.h"

#include "texts/ToolTexts.h"

#include <QFileInfo>

BackupRecorder::BackupRecorder(const QString& url) : url_(url) {}

QString BackupRecorder::record(const QString& path, const QString& imei, const SettingsImage& image,
                               const Edition& chosen, UnitRegistry::BackupReason reason,
                               const QDateTime& made) const {
    if (imei.isEmpty()) return {};
    // The embedded registry is made when the units window or the command
    // line first uses it, not by a backup: until then it knows no unit.
    if (url_.trimmed().isEmpty()) {
        const QString embedded = RegistryLocation::defaultPath();
        if (embedded.isEmpty() || !QFileInfo::exists(embedded)) return {};
    }
    UnitRegistry registry;
    UnitRegistry::Status status = registry.open(url_);
    std::optional<UnitRegistry::Unit> unit;
    if (status.ok()) status = registry.unitByImei(imei, unit);
    if (status.ok() && unit)
        status = registry.recordBackup(unit->id, image, chosen, reason, made,
                                       UnitRegistry::currentUser());
    if (status.ok()) return {};
    return toolText(chosen, ToolText::unitsBackupNotRecorded)
        .arg(path, registry.text(status, chosen));
}
