// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "NumberListBlock.h"
#include "NumberListCsv.h"
#include "texts/Edition.h"

#include <vector>

// What a CSV file would do to a number list, worked out before anything
// changes. A file need not list every slot, and the slots it leaves out may
// hold numbers that open a customer's gate, so what becomes of them is the
// user's choice, made knowing what each way changes:
//   replaceList: the file is the whole list; a slot it does not list is
//                emptied (its number and its flags);
//   listedOnly:  only the slots the file lists change; the others stay.
class NumberListImport {
  public:
    enum class Mode { replaceList, listedOnly };

    // Slots a mode changes, each counted once. A slot is in use when it has
    // a number or a flag of the edition (as NumberListCsv::isUsed says).
    struct Counts {
        int added = 0;   // not in use before, in use after
        int changed = 0; // in use before and after, with another number or other flags
        int emptied = 0; // in use before, not after
        bool operator==(const Counts&) const = default;
    };

    // rows as NumberListCsv::read gave them: good ones, each slot at most once.
    NumberListImport(const NumberListBlock& current, std::vector<NumberListCsv::Row> rows,
                     const Edition& chosen);

    const std::vector<NumberListCsv::Row>& rows() const { return rows_; }
    Counts counts(Mode mode) const { return mode == Mode::replaceList ? replace_ : listed_; }

    // The list as the mode leaves it. Applied to the list the counts were
    // made from, it changes exactly the slots they count.
    void apply(Mode mode, NumberListBlock& block) const;

  private:
    Counts countChanges(const NumberListBlock& before, Mode mode) const;

    std::vector<NumberListCsv::Row> rows_;
    const Edition& edition_;
    Counts replace_;
    Counts listed_;
};
