// SPDX-License-Identifier: GPL-3.0-or-later
// What a CSV import would change, counted before it changes anything, and
// what each of its two ways does to the slots the file does not list.
#include "device/NumberListImport.h"
#include "QtPrinting.h"

#include <QByteArray>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using Mode = NumberListImport::Mode;
using Counts = NumberListImport::Counts;

void PrintTo(const Counts& counts, std::ostream* out) {
    *out << "{new " << counts.added << ", changed " << counts.changed << ", emptied "
         << counts.emptied << '}';
}

namespace {

const Edition& czechUnit = Edition::czech();

struct SlotState {
    std::size_t slot;
    const char* number; // "" for a slot whose first byte is zero
    uint8_t flags;
};

std::unique_ptr<NumberListBlock> listOf(std::initializer_list<SlotState> states,
                                        const Edition& chosen) {
    auto block = std::make_unique<NumberListBlock>();
    for (const SlotState& s : states) {
        block->setNumber(s.slot, QString::fromUtf8(s.number), chosen.codePage);
        block->setFlags(s.slot, s.flags);
    }
    return block;
}

std::vector<NumberListCsv::Row> rowsOf(const QByteArray& body, const Edition& chosen) {
    const QByteArray csv = NumberListCsv::columns(chosen).join(u',').toUtf8() + "\r\n" + body;
    NumberListCsv::Reading reading = NumberListCsv::read(csv, chosen);
    EXPECT_TRUE(reading.ok()) << reading.problemText(chosen).toStdString();
    return std::move(reading.rows);
}

// The page's list before the import, and a file that lists some of its
// slots: one the same, two changed (number; flags), two filled, one emptied
// by an empty row, one empty row for an empty slot. Four slots in use are
// not in the file (one holds only a flag, one is the last slot); three
// empty ones are not either (the page's mark, zero bytes, the mark again).
std::unique_ptr<NumberListBlock> pageList() {
    return listOf({{0, "+420111", NumberFlag::output1},
                   {1, "+420222", 0},
                   {2, "x", 0},
                   {3, "+420444", NumberFlag::output2},
                   {4, "", NumberFlag::infoSms},
                   {5, "+420666", NumberFlag::master},
                   {6, "+420777", NumberFlag::output1},
                   {7, "x", 0},
                   {8, "", 0},
                   {9, "x", 0},
                   {2047, "+420999", NumberFlag::programBOutput2}},
                  czechUnit);
}

const QByteArray fileRows = "1,+420111,1,0,0,0,0,0,0,0\r\n"
                            "2,+420299,0,0,0,0,0,0,0,0\r\n"
                            "3,+420333,0,0,1,0,0,0,0,0\r\n"
                            "6,,0,0,0,0,0,0,0,0\r\n"
                            "7,+420777,0,1,0,0,0,0,0,0\r\n"
                            "8,,0,0,0,0,0,0,0,0\r\n"
                            "1000,+4201000,0,0,0,0,1,0,0,0\r\n";

} // namespace

TEST(NumberListImport, CountsWhatEachWayWouldChange) {
    const auto before = pageList();
    const NumberListImport import(*before, rowsOf(fileRows, czechUnit), czechUnit);
    EXPECT_EQ(import.rows().size(), 7u);
    // Slots 3 and 1000 filled; 2 (number) and 7 (flags) changed; 6 emptied by
    // its row; replacing also empties 4, 5 (a flag only) and 2048.
    EXPECT_EQ(import.counts(Mode::replaceList), (Counts{2, 2, 4}));
    EXPECT_EQ(import.counts(Mode::listedOnly), (Counts{2, 2, 1}));
}

TEST(NumberListImport, ReplacingEmptiesTheUnlistedSlotsAndListedOnlyKeepsThem) {
    const struct {
        std::size_t slot;
        SlotState replaced; // after replaceList
        SlotState listed;   // after listedOnly
    } cases[] = {
        {0, {0, "+420111", NumberFlag::output1}, {0, "+420111", NumberFlag::output1}},
        {1, {1, "+420299", 0}, {1, "+420299", 0}},
        {2, {2, "+420333", NumberFlag::infoSms}, {2, "+420333", NumberFlag::infoSms}},
        // Emptied as the page's empty button does: its mark and no flag.
        {3, {3, "x", 0}, {3, "+420444", NumberFlag::output2}},
        {4, {4, "", 0}, {4, "", NumberFlag::infoSms}},
        {5, {5, "x", 0}, {5, "x", 0}},
        {6, {6, "+420777", NumberFlag::output2}, {6, "+420777", NumberFlag::output2}},
        {7, {7, "x", 0}, {7, "x", 0}},
        {8, {8, "", 0}, {8, "", 0}},
        {9, {9, "x", 0}, {9, "x", 0}},
        {999,
         {999, "+4201000", NumberFlag::programAOutput1},
         {999, "+4201000", NumberFlag::programAOutput1}},
        {2047, {2047, "x", 0}, {2047, "+420999", NumberFlag::programBOutput2}},
    };
    const auto before = pageList();
    const NumberListImport import(*before, rowsOf(fileRows, czechUnit), czechUnit);
    auto replaced = std::make_unique<NumberListBlock>(*before);
    import.apply(Mode::replaceList, *replaced);
    auto listed = std::make_unique<NumberListBlock>(*before);
    import.apply(Mode::listedOnly, *listed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(replaced->number(c.slot, czechUnit.codePage),
                  QString::fromUtf8(c.replaced.number));
        EXPECT_EQ(replaced->flags(c.slot), c.replaced.flags);
        EXPECT_EQ(listed->number(c.slot, czechUnit.codePage), QString::fromUtf8(c.listed.number));
        EXPECT_EQ(listed->flags(c.slot), c.listed.flags);
    }
}

// Whatever the list and the file, a way changes the bytes of exactly as
// many slots as it counts, and once taken it has nothing more to change.
TEST(NumberListImport, ChangesExactlyTheSlotsItCounts) {
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        SCOPED_TRACE(chosen->language == Edition::Language::czech ? "czech" : "english");
        auto before = std::make_unique<NumberListBlock>();
        QByteArray body;
        uint32_t seed = 12345;
        const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
            const uint32_t kind = next() % 4; // empty (zero), the mark, a number, a flag only
            if (kind == 1) before->setNumber(slot, QStringLiteral("x"), chosen->codePage);
            if (kind == 2) before->setNumber(slot, QString::number(next() % 50), chosen->codePage);
            // The English edition's units keep no master bit.
            const uint32_t held = chosen->hasMasterNumber ? next() : next() & ~NumberFlag::master;
            if (kind >= 2) before->setFlags(slot, static_cast<uint8_t>(held));
            if (next() % 3 != 0) continue; // a third of the slots are in the file
            const uint32_t flags = next() % 4 == 0 ? 0 : next();
            body += QByteArray::number(slot + 1) + ',' +
                    (next() % 4 == 0 ? QByteArray() : QByteArray::number(next() % 50));
            for (int bit = 0; bit < 8; ++bit) {
                if (bit == 3 && !chosen->hasMasterNumber) continue;
                body += (flags >> bit) & 1 ? ",1" : ",0";
            }
            body += "\r\n";
        }
        const NumberListImport import(*before, rowsOf(body, *chosen), *chosen);
        for (const Mode mode : {Mode::replaceList, Mode::listedOnly}) {
            auto after = std::make_unique<NumberListBlock>(*before);
            import.apply(mode, *after);
            int differing = 0;
            for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
                const BlockField text = NumberListBlock::numberField(slot);
                if (after->flags(slot) != before->flags(slot) ||
                    !std::equal(after->data() + text.offset,
                                after->data() + text.offset + text.width,
                                before->data() + text.offset))
                    ++differing;
            }
            const Counts counts = import.counts(mode);
            EXPECT_EQ(counts.added + counts.changed + counts.emptied, differing);
            EXPECT_GT(counts.added, 0);
            EXPECT_GT(counts.changed, 0);
            EXPECT_GT(counts.emptied, 0);
            const NumberListImport again(*after, import.rows(), *chosen);
            EXPECT_EQ(again.counts(mode), Counts{});
        }
        EXPECT_GT(import.counts(Mode::replaceList).emptied,
                  import.counts(Mode::listedOnly).emptied);
    }
}
