// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupMatch.h"

#include "device/UnitBlocks.h"
#include "registry/UnitRegistry.h"
#include "texts/ToolTexts.h"

#include <cstring>

// Judges whether a unit holds the same settings as its latest backup and stores the verdict in the
// registry. afterRead compares full images, while afterWrite has ofWrite compare just the sent
// parts; both pass their comparison as a callable to note, which does the lookups and the storing.
// A verdict may be missing, and then nothing is stored.
BackupMatch::BackupMatch(const QString& url) : url_(url) {}

std::optional<bool> BackupMatch::ofWrite(const std::vector<UnitWrite::Block>& blocks,
                                         const SettingsImage& backup, bool restAsBackup) {
    bool whole[std::size(UnitBlocks::order)] = {};
    for (const UnitWrite::Block& block : blocks) {
        // A skipped block is not compared and does not count as written whole, so without
        // restAsBackup it leaves the answer open.
        if (block.skip) continue;
        const std::size_t size = UnitBlocks::size(backup, block.block);
        QByteArray held(static_cast<qsizetype>(size), '\0');
        UnitBlocks::put(backup, block.block, reinterpret_cast<uint8_t*>(held.data()));
        std::vector<UnitWrite::Range> ranges = block.ranges;
        // No ranges means the whole block was sent, so it is compared as one range from offset 0.
        if (ranges.empty()) ranges.push_back({0, static_cast<uint32_t>(block.bytes.size())});
        for (const UnitWrite::Range& range : ranges) {
            if (range.offset + range.length > static_cast<std::size_t>(block.bytes.size()) ||
                range.offset + range.length > size)
                return std::nullopt; // not a block of this edition: nothing to judge by
            if (std::memcmp(block.bytes.constData() + range.offset, held.constData() + range.offset,
                            range.length) != 0)
                return false;
        }
        // A block sent in ranges never counts as whole, even if its ranges together cover all of
        // it.
        if (block.ranges.empty() && static_cast<std::size_t>(block.bytes.size()) == size)
            whole[static_cast<std::size_t>(block.block)] = true;
    }
    if (restAsBackup) return true;
    for (bool written : whole)
        if (!written) return std::nullopt;
    return true;
}

template <typename Judge>
QString BackupMatch::note(const QString& imei, const Edition& chosen, const QDateTime& seen,
                          Judge judge) const {
    if (imei.isEmpty() || !UnitRegistry::madeAt(url_)) return {};
    UnitRegistry registry;
    UnitRegistry::Status status = registry.open(url_);
    std::optional<UnitRegistry::Unit> unit;
    // Each step runs only if the ones before it succeeded, so status keeps the first failure for
    // the message at the end. An unknown unit or a missing backup leaves status ok and ends in an
    // empty text.
    if (status.ok()) status = registry.unitByImei(imei, unit);
    std::optional<UnitRegistry::Backup> latest;
    if (status.ok() && unit) status = registry.latestBackup(unit->id, latest);
    // A unit without a backup has nothing to match: it stays "not known".
    std::optional<SettingsImage> backup;
    if (status.ok() && latest) status = registry.backupImage(latest->id, backup);
    if (status.ok() && backup) {
        const std::optional<bool> matched = judge(*backup);
        // Without a verdict setMatched is not called, so this write changes nothing in the noted
        // match.
        if (matched) status = registry.setMatched(unit->id, *matched, seen);
    }
    if (status.ok()) return {};
    return toolText(chosen, ToolText::unitsMatchNotRecorded).arg(registry.text(status, chosen));
}

QString BackupMatch::afterRead(const QString& imei, const SettingsImage& unit,
                               const Edition& chosen, const QDateTime& seen) const {
    return note(imei, chosen, seen, [&unit](const SettingsImage& backup) -> std::optional<bool> {
        // The editions' files differ in size: a backup of the other one never matches.
        return backup.bytes() == unit.bytes();
    });
}

QString BackupMatch::afterWrite(const QString& imei, const std::vector<UnitWrite::Block>& blocks,
                                bool restAsBackup, const Edition& chosen,
                                const QDateTime& seen) const {
    return note(imei, chosen, seen,
                [&](const SettingsImage& backup) { return ofWrite(blocks, backup, restAsBackup); });
}
