// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitOffer.h"

#include "device/DeviceLink.h"
#include "device/SettingsImage.h"
#include "platform/Settings.h"
#include "texts/ToolTexts.h"

#include <QSettings>
#include <memory>
#include <optional>

namespace {
const QString declinedKey = QStringLiteral("registry/notOffered");
} // namespace

QStringList UnitOffer::declined() {
    const QSettings file(AppSettings::filePath(), QSettings::IniFormat);
    return file.value(declinedKey).toStringList();
}

UnitOffer::Offer UnitOffer::offerFor(const QString& imei, const QString& backupPath,
                                     UnitRegistry::BackupReason reason) const {
    const QString url = host_.settings().registryUrl;
    // The embedded registry is made by the units window, not by an offer.
    if (imei.isEmpty() || !UnitRegistry::madeAt(url) || declined().contains(imei)) return {};
    UnitRegistry registry;
    std::optional<UnitRegistry::Unit> unit;
    // A registry that cannot say offers nothing: the backup and the write
    // have said its failure already, where there was one.
    if (!registry.open(url).ok() || !registry.unitByImei(imei, unit).ok() || unit) return {};
    const Edition& chosen = host_.edition();
    Offer offer;
    offer.text = toolText(chosen, ToolText::unitsOfferAdd).arg(imei);
    offer.actions.push_back({toolText(chosen, ToolText::unitsOfferAddButton),
                             [this, imei, backupPath, reason] { add(imei, backupPath, reason); }});
    offer.actions.push_back(
        {toolText(chosen, ToolText::unitsOfferNever), [this, imei] { decline(imei); }});
    return offer;
}

void UnitOffer::add(const QString& imei, const QString& backupPath,
                    UnitRegistry::BackupReason reason) const {
    const Edition& chosen = host_.edition();
    UnitRegistry registry;
    UnitRegistry::Unit unit;
    // Named by its IMEI until someone names it; how it was reached comes
    // along, for "connect" to find it again.
    unit.name = imei;
    unit.imei = imei;
    unit.edition = chosen.language;
    DeviceLink& link = host_.link();
    if (link.portOpen()) {
        const int index = link.port().openIndex();
        if (index >= 0 && index < AppSettings::portCount)
            unit.portLink = host_.settings().adapterLinks[static_cast<std::size_t>(index)];
    } else {
        unit.relayUserId = link.relay().userId();
        unit.relayServer = link.relay().serverName();
    }
    UnitRegistry::Status status = registry.open(host_.settings().registryUrl);
    if (status.ok()) status = registry.addUnit(unit);
    if (status.problem == UnitRegistry::Problem::imeiTaken) {
        // An import or another window added the unit since the offer: it is the one.
        std::optional<UnitRegistry::Unit> known;
        const UnitRegistry::Status found = registry.unitByImei(imei, known);
        if (found.ok() && known) {
            unit.id = known->id;
            status = found;
        }
    }
    if (status.ok() && !backupPath.isEmpty()) {
        const auto image = std::make_unique<SettingsImage>(chosen);
        if (image->readFile(backupPath) == SettingsImage::ReadResult::read)
            status =
                registry.recordBackup(unit.id, *image, chosen, reason, QDateTime::currentDateTime(),
                                      UnitRegistry::currentUser(), nullptr, backupPath);
    }
    const QString said = status.ok() ? toolText(chosen, ToolText::unitsOfferAdded).arg(imei)
                                     : registry.text(status, chosen);
    host_.showStatusLine(said);
    host_.showMessage(said);
}

void UnitOffer::decline(const QString& imei) const {
    QSettings file(AppSettings::filePath(), QSettings::IniFormat);
    QStringList list = file.value(declinedKey).toStringList();
    if (!list.contains(imei)) list << imei;
    file.setValue(declinedKey, list);
    host_.showMessage(toolText(host_.edition(), ToolText::unitsOfferDeclined).arg(imei));
}
