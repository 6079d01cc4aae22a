// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/HistoryFormat.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Record = std::array<uint8_t, 16>;

// Built on the first call and kept until the program ends, so the returned reference stays valid
// and the names are not looked up again for each record.
const EventNames& czechNames() {
    static const EventNames names = eventNames(Edition::czech());
    return names;
}

// One stored record and the line it must give. The line is UTF-8 and ends with its line break.
struct LineCase {
    const char* name;
    Record record;
    const char* line;
};

// A record's first six bytes are the year counted from 2000, the two parts of the date and the
// time, and byte 6 is the event. The number starts at byte 8 with two digits a byte, high half
// first, and ends at a half of 0xF: 0x11 0x2F gives 112. As the cases show, a low half of 0xA
// prints as 10, while high halves of 0xA to 0xE print nothing, so 0xB5 0xE6 0x7F gives 567.
const LineCase lineCases[] = {
    {"the example record",
     {18, 10, 12, 14, 5, 33, 6, 0, 0x11, 0x2F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     "2018 10.12.  14:05 :33  112   příchozí sms\n"},
    {"no number",
     {24, 1, 2, 3, 4, 5, 1, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     "2024 01.02.  03:04 :05     autorizované zvonění \n"},
    {"a number ending in its low half",
     {0, 0, 0, 0, 0, 0, 7, 0, 0x12, 0x3F, 0, 0, 0, 0, 0, 0},
     "2000 00.00.  00:00 :00  123   odchozí sms\n"},
    {"low half 0xA is 10",
     {0, 0, 0, 0, 0, 0, 2, 0, 0x1A, 0x34, 0xFF, 0, 0, 0, 0, 0},
     "2000 00.00.  00:00 :00  11034   neautorizované zvonění\n"},
    {"high half 0xA to 0xE shows nothing",
     {0, 0, 0, 0, 0, 0, 3, 0, 0xB5, 0xE6, 0x7F, 0, 0, 0, 0, 0},
     "2000 00.00.  00:00 :00  567   přidáno telefonní číslo\n"},
    {"eight full bytes end the number",
     {0, 0, 0, 0, 0, 0, 5, 0, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56},
     "2000 00.00.  00:00 :00  1234567890123456   číslo vymazáno ze seznamu\n"},
    {"event 0 is unknown",
     {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0},
     "2000 00.00.  00:00 :00     neznámá událost\n"},
    {"event 8 is unknown and wide bytes show all digits",
     {255, 100, 200, 0, 0, 0, 8, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0},
     "2255 100.200.  00:00 :00     neznámá událost\n"},
};

TEST(HistoryFormat, RecordLines) {
    for (const LineCase& c : lineCases)
        EXPECT_EQ(formatHistoryRecord(c.record.data(), czechNames()), QString::fromUtf8(c.line))
            << c.name;
}

// A block whose record k carries k as its number, so every line tells which
// stored bytes it came from. It lies in a buffer of exactly its size, so that
// a read past the record area is a fault under AddressSanitizer.
std::vector<uint8_t> numberedBlock(uint16_t header) {
    std::vector<uint8_t> block(HistoryBlock::size, 0x99);
    // The header is stored with its low byte first.
    block[0] = static_cast<uint8_t>(header);
    block[1] = static_cast<uint8_t>(header >> 8);
    for (std::size_t k = 0; k < HistoryBlock::recordCount; ++k) {
        uint8_t* r = block.data() + HistoryBlock::records.offset + k * HistoryBlock::recordSize;
        // The record number goes in as three digits and an ending 0xF: record 765 has the bytes
        // 0x76 0x5F and its line shows 765. Three digits are enough for the 768 records.
        const Record record = {24,
                               1,
                               1,
                               0,
                               0,
                               0,
                               1,
                               0,
                               static_cast<uint8_t>(((k / 100) << 4) | (k / 10 % 10)),
                               static_cast<uint8_t>(((k % 10) << 4) | 0x0F),
                               0xFF,
                               0xFF,
                               0xFF,
                               0xFF,
                               0xFF,
                               0xFF};
        std::copy(record.begin(), record.end(), r);
    }
    return block;
}

// Offsets of whole records one after another, 16 bytes apart. The start may lie off the grid:
// offsets(8, 767) runs from 8 to 12264, and its last record ends at 12280, within the area's 12288
// bytes.
std::vector<std::size_t> offsets(std::size_t from, std::size_t count) {
    std::vector<std::size_t> list;
    for (std::size_t k = 0; k < count; ++k)
        list.push_back(from + 16 * k);
    return list;
}

// The first list is taken by value, so it can be extended and returned without changing the
// caller's.
std::vector<std::size_t> join(std::vector<std::size_t> a, const std::vector<std::size_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The header's top bit says that the ring has wrapped, and the other bits give the position in the
// record area where the older records begin once it has.
struct RingCase {
    const char* name;
    uint16_t header;
    std::vector<std::size_t> lines; // record-area offsets, in view order
    // Counts only the whole records before the position, also after a wrap: wrapped at 48 shows
    // 768 lines, but the count is 3.
    int count;
};

// After a wrap the view runs from the position to the area's end and then from 0 up to the
// position. At 48 that is (12288 - 48) / 16 = 765 records and then 3. At 31 the division leaves
// 766 whole records and then 1. A position past the end is treated as the end, which gives all 768
// records in stored order.
TEST(HistoryFormat, RingHeaders) {
    const RingCase cases[] = {
        {"empty", 0x0000, {}, 0},
        {"three records, no wrap", 0x0030, offsets(0, 3), 3},
        {"wrapped at 48", 0x8030, join(offsets(48, 765), offsets(0, 3)), 3},
        {"wrapped at 0", 0x8000, offsets(0, 768), 0},
        // Off the 16-byte grid: whole records only, none past the area's end,
        // and no stored byte shown twice.
        {"position 8", 0x0008, {}, 0},
        {"position 8, wrapped", 0x8008, offsets(8, 767), 0},
        {"position 31, wrapped", 0x801F, join(offsets(31, 766), offsets(0, 1)), 1},
        {"position 0x2FF8", 0x2FF8, offsets(0, 767), 767},
        {"position 0x2FF8, wrapped", 0xAFF8, offsets(0, 767), 767},
        {"last record, wrapped", 0xAFF0, join(offsets(0x2FF0, 1), offsets(0, 767)), 767},
        {"damaged position stops at the area's end", 0x3010, offsets(0, 768), 768},
        {"damaged position with the wrap flag", 0xFFFF, offsets(0, 768), 768},
    };
    for (const RingCase& c : cases) {
        const auto block = numberedBlock(c.header);
        const uint8_t* area = block.data() + HistoryBlock::records.offset;
        QString expected;
        // The expected text is made by formatHistoryRecord() itself, so this test is about which
        // records appear and in what order. RecordLines checks the form of a line.
        for (std::size_t offset : c.lines)
            expected += formatHistoryRecord(area + offset, czechNames());
        const HistoryView view = renderHistory(block.data(), czechNames());
        EXPECT_EQ(view.count, c.count) << c.name;
        EXPECT_EQ(view.text.count(QLatin1Char('\n')), static_cast<qsizetype>(c.lines.size()))
            << c.name;
        // Compared inside EXPECT_TRUE, so a failure prints the case's name and not two texts of up
        // to 768 lines.
        EXPECT_TRUE(view.text == expected) << c.name;
    }
}

// Every position on and off the grid near both ends of the area, with and
// without the wrap flag: never more lines than the area has records. Under
// AddressSanitizer a read past the block ends the test.
TEST(HistoryFormat, NoHeaderReadsPastTheBlock) {
    // The first position past the area, the one after it, and the largest that fits below the wrap
    // flag.
    std::vector<uint16_t> headers = {0x3000, 0x3001, 0x7FFF};
    for (uint16_t position = 0; position < 48; ++position)
        headers.push_back(position);
    for (uint16_t position = 0x3000 - 48; position < 0x3000; ++position)
        headers.push_back(position);
    // The size is taken once before the loop. Read anew each time, it would grow with every
    // push_back and the loop would not end at the original headers. The 99 headers become 198.
    for (std::size_t i = 0, n = headers.size(); i < n; ++i)
        headers.push_back(static_cast<uint16_t>(headers[i] | HistoryBlock::wrapFlag));
    for (uint16_t header : headers) {
        // Made anew for each header in a buffer of exactly the block's size, which
        // AddressSanitizer needs to catch a read one byte too far.
        const auto block = numberedBlock(header);
        const HistoryView view = renderHistory(block.data(), czechNames());
        EXPECT_LE(view.text.count(QLatin1Char('\n')),
                  static_cast<qsizetype>(HistoryBlock::recordCount))
            << std::hex << header;
        EXPECT_LE(view.count, static_cast<int>(HistoryBlock::recordCount)) << std::hex << header;
    }
}

} // namespace
