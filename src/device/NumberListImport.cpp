// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberListImport.h"

#include <array>
#include <memory>
#include <utility>

// Works out what an imported list would do to a number list by trying it on a copy. The
// constructor takes the rows and runs countChanges for both modes, which calls apply on a copy of
// the current block and compares the slots before and after. The same apply later makes the real
// change, so counts and result follow one path. rows_ and edition_ must stay declared ahead of the
// two counts, since countChanges reads them during construction. The edition is held by reference
// and must outlive the object.
NumberListImport::NumberListImport(const NumberListBlock& current,
                                   std::vector<NumberListCsv::Row> rows, const Edition& chosen)
    : rows_(std::move(rows)), edition_(chosen), replace_(countChanges(current, Mode::replaceList)),
      listed_(countChanges(current, Mode::listedOnly)) {}

void NumberListImport::apply(Mode mode, NumberListBlock& block) const {
    if (mode == Mode::replaceList) {
        std::array<bool, NumberListBlock::slotCount> listed{};
        // Slots in rows count from 1 and the array from 0, so slot 2048 marks index 2047; a slot
        // outside 1 to 2048 would index out of bounds.
        for (const NumberListCsv::Row& row : rows_)
            listed[static_cast<std::size_t>(row.slot - 1)] = true;
        // An unlisted slot is emptied as a row with an empty number and no
        // flag empties it: a slot already empty keeps its bytes.
        std::vector<NumberListCsv::Row> emptied;
        for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot)
            if (!listed[slot] && NumberListCsv::isUsed(block, slot, edition_))
                emptied.push_back({0, static_cast<int>(slot) + 1, QString(), 0});
        NumberListCsv::apply(emptied, block, edition_);
    }
    NumberListCsv::apply(rows_, block, edition_);
}

NumberListImport::Counts NumberListImport::countChanges(const NumberListBlock& before,
                                                        Mode mode) const {
    // The trial copy keeps the caller's list untouched, and lives on the heap because it holds all
    // 2048 slots.
    const auto after = std::make_unique<NumberListBlock>(before);
    apply(mode, *after);
    Counts counts;
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        const bool usedBefore = NumberListCsv::isUsed(before, slot, edition_);
        const bool usedAfter = NumberListCsv::isUsed(*after, slot, edition_);
        if (!usedBefore && usedAfter)
            ++counts.added;
        else if (usedBefore && !usedAfter)
            ++counts.emptied;
        else if (usedBefore && (before.flags(slot) != after->flags(slot) ||
                                NumberListCsv::number(before, slot, edition_) !=
                                    NumberListCsv::number(*after, slot, edition_)))
            ++counts.changed;
    }
    return counts;
}
