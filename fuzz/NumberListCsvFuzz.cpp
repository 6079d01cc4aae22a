// SPDX-License-Identifier: GPL-3.0-or-later
// The number-list importer: a spreadsheet file read, checked and applied to
// a number list, in both editions.
//
// Input: the file's bytes, read in both editions. The parity of the input's
// size chooses the separator of the file written back (odd: ';').
//
// Checked: a refused file lists at most listedProblems problems, takes no
// row and leaves the list as it was; a taken file has only slots 1 to 2048,
// each once, numbers the code page stores in 15 bytes and no master flag in
// the English edition; the list it makes, written as a file and read back,
// is the same list.
#include "FuzzCheck.h"
#include "device/NumberListCsv.h"

#include <QByteArrayView>
#include <bitset>
#include <cstring>
#include <memory>

namespace {

// What a list shows: each slot's number ("x" is an empty slot) and flags.
bool sameList(const NumberListBlock& a, const NumberListBlock& b, const Edition& edition) {
    const auto shown = [&](const NumberListBlock& list, std::size_t slot) {
        const QString number = list.number(slot, edition.codePage);
        return number == NumberListBlock::emptySlotMark ? QString() : number;
    };
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot)
        if (shown(a, slot) != shown(b, slot) || a.flags(slot) != b.flags(slot)) return false;
    return true;
}

void checkRows(const NumberListCsv::Reading& reading, const Edition& edition) {
    std::bitset<NumberListBlock::slotCount> seen;
    for (const NumberListCsv::Row& row : reading.rows) {
        fuzzCheck(row.slot >= 1 && row.slot <= static_cast<int>(NumberListBlock::slotCount),
                  "slots 1 to 2048");
        fuzzCheck(!seen.test(static_cast<std::size_t>(row.slot - 1)), "each slot once");
        seen.set(static_cast<std::size_t>(row.slot - 1));
        fuzzCheck(Codec::toCodePage(row.number, edition.codePage).size() <
                      NumberListBlock::slotSize,
                  "a number that fits its slot");
        fuzzCheck(edition.hasMasterNumber || !(row.flags & NumberFlag::master),
                  "no master flag in the English edition");
    }
}

// The list made from a taken file, written with the separator and read
// back, makes the same list.
void checkWriteBack(const NumberListBlock& list, const Edition& edition, QChar separator) {
    const QByteArray written =
        NumberListCsv::write(list, edition, NumberListCsv::Rows::used, separator);
    const NumberListCsv::Reading again = NumberListCsv::read(written, edition);
    const bool anyRow = written.count('\n') > 1;
    if (!anyRow) {
        // Only the header row: refused as a file without rows, and nothing to compare.
        fuzzCheck(!again.ok(), "a file of only the header is refused");
        return;
    }
    fuzzCheck(again.ok(), "a written list reads back");
    const auto fresh = std::make_unique<NumberListBlock>();
    NumberListCsv::apply(again.rows, *fresh, edition);
    fuzzCheck(sameList(list, *fresh, edition), "a written list reads back the same");
}

void checkImport(QByteArrayView content, const Edition& edition, QChar separator) {
    const NumberListCsv::Reading reading = NumberListCsv::read(content, edition);
    fuzzCheck(reading.ok() == reading.problems.empty(), "ok means no problem");
    fuzzCheck(reading.problems.size() <= NumberListCsv::listedProblems, "problems listed up to 20");
    fuzzCheck(reading.unlistedProblems == 0 ||
                  reading.problems.size() == NumberListCsv::listedProblems,
              "problems counted only beyond those listed");
    for (const NumberListCsv::Problem& problem : reading.problems)
        fuzzCheck(problem.line >= 0 && !problem.reason.isEmpty(), "a problem with its reason");
    fuzzCheck(reading.ok() || reading.rows.empty(), "a refused file gives no row");
    fuzzCheck(reading.ok() || !reading.problemText(edition).isEmpty(), "a refusal says why");
    checkRows(reading, edition);

    // Importing into a list that holds something: all or nothing.
    const auto list = std::make_unique<NumberListBlock>();
    list->setNumber(0, QStringLiteral("+420123456789"), edition.codePage);
    list->setFlags(0, NumberFlag::output1);
    const auto before = std::make_unique<NumberListBlock>(*list);
    const NumberListCsv::Reading imported = NumberListCsv::import(content, *list, edition);
    fuzzCheck(imported.ok() == reading.ok(), "import reads as read does");
    if (!imported.ok()) {
        fuzzCheck(std::memcmp(list->data(), before->data(), NumberListBlock::size) == 0,
                  "a refused file leaves the list as it was");
        return;
    }
    const auto taken = std::make_unique<NumberListBlock>();
    NumberListCsv::apply(reading.rows, *taken, edition);
    checkWriteBack(*taken, edition, separator);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArrayView content(data, static_cast<qsizetype>(size));
    const QChar separator = size % 2 ? u';' : u',';
    checkImport(content, Edition::czech(), separator);
    checkImport(content, Edition::english(), separator);
    return 0;
}
