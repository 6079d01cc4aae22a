// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteRecorder.h"

#include "device/UnitComparison.h"
#include "texts/ToolTexts.h"

#include <memory>

WriteRecorder::WriteRecorder(const QString& url) : url_(url) {}

QStringList WriteRecorder::changesOf(const std::vector<UnitWrite::Block>& blocks,
                                     const Edition& chosen) {
    // Two images alike but for the blocks sent: the comparison then finds
    // only what those blocks change.
    const auto before = std::make_unique<SettingsImage>(chosen);
    const auto after = std::make_unique<SettingsImage>(chosen);
    bool any = false;
    for (const UnitWrite::Block& block : blocks) {
        if (block.skip || block.held.size() != block.bytes.size()) continue;
        if (static_cast<std::size_t>(block.bytes.size()) != UnitBlocks::size(*before, block.block))
            continue; // a part of a block (a slot, a range): no fields to compare
        UnitBlocks::take(*before, block.block,
                         reinterpret_cast<const uint8_t*>(block.held.constData()));
        UnitBlocks::take(*after, block.block,
                         reinterpret_cast<const uint8_t*>(block.bytes.constData()));
        any = true;
    }
    if (!any) return {};
    // A write has no page and no file: the journal names the unit's value
    // before it and the value written, whichever way the write came.
    return UnitComparison::differences(*before, *after, chosen, ToolText::unitsJournalValues);
}

QString WriteRecorder::record(const QString& imei, const UnitWrite::Outcome& outcome,
                              const std::vector<UnitWrite::Block>& blocks, const Edition& chosen,
                              const QDateTime& written, const Edition* words,
                              const QString& named) const {
    UnitRegistry registry;
    std::optional<UnitRegistry::Unit> unit;
    UnitRegistry::Status status = registry.openForRecord(url_, imei, named, unit);
    if (status.ok() && unit) {
        UnitRegistry::JournalEntry entry =
            UnitRegistry::journalEntryOf(unit->id, outcome, blocks, changesOf(blocks, chosen),
                                         written, UnitRegistry::currentUser());
        status = registry.appendJournal(entry);
    }
    if (status.ok()) return {};
    const Edition& told = words != nullptr ? *words : chosen;
    return toolText(told, ToolText::unitsWriteNotRecorded).arg(registry.text(status, told));
}
