// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BlockField.h"
#include "texts/Edition.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// The device's event history: a 2-byte ring header, then a ring of 768
// records of 16 bytes. 12290 bytes at 0xAFFE.
namespace HistoryBlock {
constexpr uint32_t address = 0xAFFE;
constexpr uint32_t size = 12290;
// Bits 0 to 14: the byte offset in the record area where the next record
// goes; bit 15: the ring has wrapped. 0 is an empty history.
constexpr BlockField header{0, 2};
constexpr BlockField records{2, 0x3000};
constexpr uint16_t wrapFlag = 0x8000;
constexpr uint16_t positionMask = 0x7FFF;
constexpr std::size_t recordSize = 16;
constexpr std::size_t recordCount = records.width / recordSize;
// The bytes renderHistory reads from the start of the block: the block and
// nothing after it, whatever its header says.
constexpr std::size_t renderSpan = size;
} // namespace HistoryBlock

// One event: its time stamp, its code and the telephone number involved.
namespace HistoryRecord {
constexpr BlockField year{0, 1}; // year - 2000
constexpr BlockField month{1, 1};
constexpr BlockField day{2, 1};
constexpr BlockField hour{3, 1};
constexpr BlockField minute{4, 1};
constexpr BlockField second{5, 1};
constexpr BlockField event{6, 1}; // 1 to 7; anything else is an unknown event
// Packed decimal, two digits a byte, high half first; the half 0xF ends it.
constexpr BlockField number{8, 8};
} // namespace HistoryRecord

// The names of event codes 1 to 7, then the name of an unknown event.
using EventNames = std::array<QString, 8>;
// Texts 160 to 167 of an edition.
EventNames eventNames(const Edition& chosen);

// One line of the history view, ending in a line feed:
// "2018 10.12.  14:05 :33  112   příchozí sms\n".
QString formatHistoryRecord(const uint8_t* record, const EventNames& names);

// The telephone number of a record (its 8 packed bytes) as the line shows it.
QString historyNumber(const uint8_t* packed);

struct HistoryView {
    QString text;
    int count = 0; // records from the start of the area to the write position
};

// The whole history oldest first: after a wrap the records from the write
// position to the end of the area, then those from its start to the write
// position. Only whole records inside the area are shown: after a wrap those
// that start at the write position and end by the end of the area, then those
// that end by the write position (a position that is not a multiple of 16 is
// taken down to one). A position beyond the area (a damaged header) shows the
// whole area once, from its start. block holds HistoryBlock::renderSpan bytes.
HistoryView renderHistory(const uint8_t* block, const EventNames& names);

// Each whole record of the block in the order renderHistory shows them,
// oldest first: visit(record, sinceWrap), where sinceWrap marks the records
// from the start of the area to the write position (those renderHistory
// counts).
template <class Visit> void visitHistoryRecords(const uint8_t* block, Visit&& visit) {
    using namespace HistoryBlock;
    const uint16_t header = BlockNumber::readU16(block, HistoryBlock::header);
    const std::size_t position = header & positionMask;
    const uint8_t* area = block + records.offset;
    // Oldest first: from the write position to the end of the area. A position
    // off the 16-byte grid (which the device never writes) would make the last
    // of these records reach past the area, so only whole ones are taken.
    if ((header & wrapFlag) && position < records.width) {
        for (std::size_t o = position; o + recordSize <= records.width; o += recordSize)
            visit(area + o, false);
    }
    // Then from the start of the area to the write position: the records that
    // end by it, and none past the end of the area.
    const std::size_t newestEnd =
        (position < records.width ? position : records.width) / recordSize * recordSize;
    for (std::size_t o = 0; o < newestEnd; o += recordSize)
        visit(area + o, true);
}
