// SPDX-License-Identifier: GPL-3.0-or-later
// The history page's rendering of a history block read from the device.
//
// Input: the ring header (two bytes, low byte first), then the bytes of the
// record area, repeated to fill it (so one record of 16 bytes fills the area
// with copies of it) or cut. An odd input size renders with the English
// event names, an even one with the Czech.
//
// Checked, with the block in a buffer of exactly its size (so that any read
// past it is an AddressSanitizer fault): never more lines than the area has
// records; the counted records are the first ones of the area, in order, and
// end by the write position; the
// lines before them (after a wrap) are whole records from the write position
// on, all inside the area; the view saved as a history file and loaded back
// is the same text.
#include "FuzzCheck.h"
#include "device/HistoryFile.h"
#include "device/HistoryFormat.h"

#include <QStringList>
#include <memory>

namespace {

using namespace HistoryBlock;

const EventNames& namesFor(std::size_t inputSize) {
    static const EventNames czech = eventNames(Edition::czech());
    static const EventNames english = eventNames(Edition::english());
    return inputSize % 2 ? english : czech;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The block alone in its allocation.
    const std::unique_ptr<uint8_t[]> block(new uint8_t[HistoryBlock::size]);
    const std::size_t headerBytes = std::min(size, HistoryBlock::header.width);
    std::fill_n(block.get(), HistoryBlock::header.width, 0);
    std::copy_n(data, headerBytes, block.get());
    const std::vector<uint8_t> area = tiled(data + headerBytes, size - headerBytes, records.width);
    std::copy(area.begin(), area.end(), block.get() + records.offset);
    const EventNames& names = namesFor(size);

    const HistoryView view = renderHistory(block.get(), names);
    QStringList lines = view.text.split(QLatin1Char('\n'));
    fuzzCheck(lines.takeLast().isEmpty(), "every line ends in a line feed");
    const auto total = static_cast<std::size_t>(lines.size());
    fuzzCheck(total <= recordCount, "no more lines than records");
    fuzzCheck(view.count >= 0 && static_cast<std::size_t>(view.count) <= total,
              "the count within the lines");

    const uint16_t header = BlockNumber::readU16(block.get(), HistoryBlock::header);
    const std::size_t position = header & positionMask;
    const uint8_t* recordArea = block.get() + records.offset;
    fuzzCheck(static_cast<std::size_t>(view.count) * recordSize <=
                  std::min(position, records.width),
              "the counted records end by the write position");
    const std::size_t older = total - static_cast<std::size_t>(view.count);
    if (older > 0) {
        fuzzCheck((header & wrapFlag) && position < records.width,
                  "records before the counted ones only after a wrap");
        fuzzCheck(position + older * recordSize <= records.width,
                  "the oldest records inside the area");
    }
    for (std::size_t k = 0; k < total; ++k) {
        const uint8_t* record = k < older ? recordArea + position + k * recordSize
                                          : recordArea + (k - older) * recordSize;
        fuzzCheck(lines[static_cast<qsizetype>(k)] + QLatin1Char('\n') ==
                      formatHistoryRecord(record, names),
                  "each line one whole record, in ring order");
    }
    fuzzCheck(HistoryFile::decode(HistoryFile::encode(view.text)) == view.text,
              "the view saved and loaded back");
    return 0;
}
