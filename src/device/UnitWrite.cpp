// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitWrite.h"

#include "DeviceLink.h"
#include "UnitComparison.h"
#include "link/Poster.h"
#include "link/TransferHold.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// What is compared and written as one piece: a serial write chunk.
constexpr uint32_t compareChunk = 128;
// Passed to runBlockHeld for reads and writes alike. The text for the finished outcome is picked
// later, in report, from the block's own failure texts.
constexpr int writeFailureText = 6;
// Texts of the table: "data uložena", "nesprávné heslo", "chyba čtení dat".
constexpr int writtenText = 7, refusedText = 9, failureTextSerial = 6;
// Through the server, an accepted transfer ends on "konec relace".
constexpr int sessionEndText = 222;
// "přenos ", shown when a transfer starts.
constexpr int transferText = 3;

QString joinedNames(const QStringList& names) {
    return names.join(QStringLiteral(", "));
}
} // namespace

// The buffer gets its full size first because UnitBlocks::put writes raw bytes into it. held stays
// empty here, so setHeld or perform can still supply what the unit holds.
UnitWrite::Block UnitWrite::blockOf(const SettingsImage& image, UnitBlocks::Block which) {
    Block block;
    block.block = which;
    block.bytes.resize(static_cast<qsizetype>(UnitBlocks::size(image, which)));
    UnitBlocks::put(image, which, reinterpret_cast<uint8_t*>(block.bytes.data()));
    // The day masks go as the week program page writes them: bit 7 clear, whatever a file held.
    if (which == UnitBlocks::Block::weekProgram)
        for (std::size_t mask = 0; mask < WeekProgramBlock::dayMasks.width; ++mask)
            block.bytes[static_cast<qsizetype>(WeekProgramBlock::dayMasks.offset + mask)] &= 0x7F;
    return block;
}

// The position in this vector is the index that Outcome::block and Outcome::planned refer to, so
// the list must not be reordered between a write and again, putBack or describe.
std::vector<UnitWrite::Block> UnitWrite::blocksOf(const SettingsImage& image) {
    std::vector<Block> blocks;
    for (UnitBlocks::Block which : UnitBlocks::order)
        blocks.push_back(blockOf(image, which));
    return blocks;
}

// held is given the length of bytes because rangesOf and run compare the two just when their sizes
// match. Otherwise the block counts as unknown and is written whole.
void UnitWrite::setHeld(std::vector<Block>& blocks, const SettingsImage& held) {
    for (Block& block : blocks) {
        block.held.resize(block.bytes.size());
        UnitBlocks::put(held, block.block, reinterpret_cast<uint8_t*>(block.held.data()));
    }
}

// The tests run from strongest to weakest: skip, then explicit ranges, then the whole block, then
// the chunks that differ. For 300 bytes the chunks are 0–127, 128–255 and 256–299. If the first
// and last differ, the result is {0, 128} and {256, 44}; if the first two differ, it is the single
// range {0, 256}.
std::vector<UnitWrite::Range> UnitWrite::rangesOf(const Block& block) const {
    if (block.skip) return {};
    if (!block.ranges.empty()) return block.ranges;
    const auto size = static_cast<uint32_t>(block.bytes.size());
    // Without a held copy of equal length there is nothing to compare with, so one range covers
    // the block from start to end.
    if (!options_.delta || block.held.size() != block.bytes.size()) return {{0, size}};
    std::vector<Range> ranges;
    for (uint32_t offset = 0; offset < size; offset += compareChunk) {
        // The last chunk may be shorter, which keeps memcmp inside both arrays.
        const uint32_t length = std::min(compareChunk, size - offset);
        if (std::memcmp(block.bytes.constData() + offset, block.held.constData() + offset,
                        length) == 0)
            continue;
        // A differing chunk that begins where the last range ends extends it, so neighbouring
        // chunks travel in one request.
        if (!ranges.empty() && ranges.back().offset + ranges.back().length == offset)
            ranges.back().length += length;
        else
            ranges.push_back({offset, length});
    }
    // Through the server every range costs a session of its own: ranges that
    // fit one piece together go as one.
    if (!command_.link().portOpen() && ranges.size() > 1) {
        // Each range is measured from the start of the last merged one, and the equal bytes in the
        // gap are then sent too. {0, 128} and {256, 44} span 300 bytes: they become {0, 300} if
        // serverPieceSize is at least 300, and stay apart otherwise. This relies on the ranges
        // being in ascending order.
        std::vector<Range> merged{ranges.front()};
        for (std::size_t i = 1; i < ranges.size(); ++i) {
            Range& last = merged.back();
            const uint32_t end = ranges[i].offset + ranges[i].length;
            if (end - last.offset <= serverPieceSize)
                last.length = end - last.offset;
            else
                merged.push_back(ranges[i]);
        }
        ranges = std::move(merged);
    }
    return ranges;
}

bool UnitWrite::cancelRequested() const {
    return command_.link().holds().cancelRequested();
}

// On failure outcome.result changes just for a refusal; otherwise it keeps what the caller preset.
// In the check before writing that is failed, while the read-back in run replaces it with
// interrupted.
bool UnitWrite::readRange(const Block& block, Range range, Outcome& outcome) {
    const DeviceRequest request = command_.request(
        RequestKind::memory, 'r', UnitBlocks::address(block.block) + range.offset, range.length);
    const BlockOutcome read = command_.runBlockHeld(request, false, writeFailureText);
    if (read.accepted()) return true;
    if (read.refused()) outcome.result = Result::refused;
    outcome.cancelled = read.cancelled();
    return false;
}

// Sends one range and books how much of it arrived, even when it fails, because again, putBack and
// describe depend on knowing whether the unit was touched. On failure it fills in the block, the
// cancel and refusal flags and the result, so run can return at once.
bool UnitWrite::writeRange(const Block& block, Range range, Outcome& outcome, int index) {
    uint8_t* buffer = command_.link().transferBuffer();
    // The copy is made anew for each range because the read-backs use the same transfer buffer and
    // leave the unit's bytes in it.
    std::memcpy(buffer, block.bytes.constData() + range.offset, range.length);
    const DeviceRequest request = command_.request(
        RequestKind::memory, 'w', UnitBlocks::address(block.block) + range.offset, range.length);
    const BlockOutcome written = command_.runBlockHeld(request, true, writeFailureText);
    // A refusal ('h') is the password's: no chunk of the range was taken.
    const uint32_t done = written.accepted()  ? range.length
                          : written.refused() ? 0
                                              : std::min(written.done(), range.length);
    // These sums must be updated before the result is chosen below, since a partly written range
    // has to count as an interruption.
    outcome.bytesWritten += done;
    outcome.blockWritten += done;
    if (written.accepted()) {
        return true;
    }
    outcome.block = index;
    outcome.cancelled = written.cancelled();
    // bytesWritten covers all blocks of the run. If block 0 took 128 bytes and block 1 fails on
    // its first, the result is interrupted with blockWritten 0, not failed.
    const bool nothingYet = outcome.bytesWritten == 0;
    outcome.refusal = written.refused();
    if (!nothingYet)
        outcome.result = Result::interrupted;
    else if (outcome.refusal && !outcome.cancelled)
        outcome.result = Result::refused;
    else
        outcome.result = Result::failed;
    return false;
}

// The buffer is indexed from the start of the range, expected from the start of the block. For the
// range {128, 128} a return of 5 therefore means byte 133 of the block. The cast matters because
// QByteArray holds char: where that is signed, 0x80 would compare as -128 and differ from an equal
// byte.
int UnitWrite::firstDifference(const QByteArray& expected, Range range) const {
    const uint8_t* unit = command_.link().transferBuffer();
    for (uint32_t i = 0; i < range.length; ++i)
        if (unit[i] != static_cast<uint8_t>(expected[range.offset + i])) return static_cast<int>(i);
    return -1;
}

// Returns false when the range matches and leaves outcome alone. The caller sets the result,
// because the same difference means changed before the write and notVerified after it.
bool UnitWrite::readDiffers(const std::vector<Block>& blocks, int index, const QByteArray& expected,
                            Range range, Outcome& outcome) const {
    const int differs = firstDifference(expected, range);
    if (differs < 0) return false;
    // Starting from a copy of expected makes the bytes outside the range equal, so the place that
    // gets named comes from the bytes just read.
    QByteArray now = expected;
    std::memcpy(now.data() + range.offset, command_.link().transferBuffer(), range.length);
    name(blocks, index, now, expected, range.offset + static_cast<uint32_t>(differs), outcome);
    return true;
}

// Both byte versions of the block are loaded into images made alike from the same edition, so what
// the comparison lists stems from this block. The first entry becomes the place. If the differing
// byte belongs to nothing the comparison reports, the list is empty and the byte's offset in the
// block is shown instead.
void UnitWrite::name(const std::vector<Block>& blocks, int index, const QByteArray& unitBytes,
                     const QByteArray& expected, uint32_t offset, Outcome& outcome) const {
    const Edition& chosen = command_.link().edition();
    const Block& block = blocks[static_cast<std::size_t>(index)];
    outcome.block = index;
    // The place in the pages' own words, as the comparison names it.
    auto unit = std::make_unique<SettingsImage>(chosen);
    auto sent = std::make_unique<SettingsImage>(chosen);
    UnitBlocks::take(*unit, block.block, reinterpret_cast<const uint8_t*>(unitBytes.constData()));
    UnitBlocks::take(*sent, block.block, reinterpret_cast<const uint8_t*>(expected.constData()));
    const QStringList places = UnitComparison::differences(*unit, *sent, chosen);
    outcome.place =
        places.isEmpty() ? toolText(chosen, ToolText::writeByte).arg(offset) : places.first();
}

// Works in three passes under one hold: plan the ranges of all blocks, check what the unit holds,
// then write and read back range by range. Every early return leaves outcome describing how far it
// got, and the hold ends with the function.
UnitWrite::Outcome UnitWrite::run(std::vector<Block>& blocks) {
    Outcome outcome;
    DeviceLink& link = command_.link();
    outcome.serial = link.portOpen();
    // The outcome still has its default result, busy, and an empty plan, so again and putBack make
    // nothing of it.
    if (command_.busy()) return outcome;
    const TransferHold hold(link.holds());
    command_.host().showStatusText(transferText);
    for (const Block& block : blocks) {
        // One entry is stored per block, even an empty one, so that planned and blocks share their
        // indexes. The plan is complete before anything is sent and therefore survives any later
        // failure.
        outcome.planned.push_back(rangesOf(block));
        for (const Range& range : outcome.planned.back())
            outcome.bytesPlanned += range.length;
    }
    // This is also reached when all blocks are marked skip.
    if (outcome.bytesPlanned == 0) {
        outcome.result = Result::unchanged;
        return outcome;
    }
    // Preset for the check pass: a read without an answer returns with this value, and so does a
    // cancel.
    outcome.result = Result::failed;
    const QString unit = link.unitKey();

    // Nothing is overwritten until every range to write still holds what was read.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The check goes through all blocks before the first write, so a difference in the last
        // block still stops the run with the unit untouched.
        const Block& block = blocks[i];
        // A whole-block write overwrites on purpose; only a write of the
        // changes stands on what was read.
        if (!options_.delta || !options_.checkHeld || block.held.size() != block.bytes.size() ||
            !block.ranges.empty())
            continue;
        for (const Range& range : outcome.planned[i]) {
            if (!readRange(block, range, outcome)) {
                outcome.block = static_cast<int>(i);
                return outcome;
            }
            if (readDiffers(blocks, static_cast<int>(i), block.held, range, outcome)) {
                outcome.result = Result::changed;
                // The whole block is dropped, not just the range: the unit has been seen to differ
                // from the stored copy, so the rest of that copy can't be relied on for a later
                // comparison.
                link.knownContents().forget(UnitBlocks::address(block.block), block.bytes.size());
                return outcome;
            }
            // The result is still failed here. Together with cancelled, describe turns it into the
            // text that nothing was sent.
            if (cancelRequested()) {
                outcome.cancelled = true;
                return outcome;
            }
        }
    }

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        const uint32_t blockAddress = UnitBlocks::address(block.block);
        // Restarted for each block, because describe sets it against the planned bytes of the
        // block concerned alone.
        outcome.blockWritten = 0;
        const std::vector<Range>& ranges = outcome.planned[i];
        for (std::size_t r = 0; r < ranges.size(); ++r) {
            const Range range = ranges[r];
            // Forgotten before the write, since a range that stops half-way holds neither the old
            // bytes nor the new ones for certain. It is recorded again just after a matching
            // read-back; with verification off it stays forgotten.
            link.knownContents().forget(blockAddress + range.offset, range.length);
            if (!writeRange(block, range, outcome, static_cast<int>(i))) return outcome;
            if (options_.verify) {
                if (!readRange(block, range, outcome)) {
                    // The range went out; whether it is there, nobody knows.
                    outcome.block = static_cast<int>(i);
                    // Set after readRange on purpose: a refused read would otherwise leave
                    // refused, which stands for a unit where nothing was written.
                    outcome.result = Result::interrupted;
                    return outcome;
                }
                if (readDiffers(blocks, static_cast<int>(i), block.bytes, range, outcome)) {
                    outcome.result = Result::notVerified;
                    return outcome;
                }
                link.knownContents().record(
                    unit, blockAddress + range.offset,
                    reinterpret_cast<const uint8_t*>(block.bytes.constData()) + range.offset,
                    range.length);
            }
            // After the very last range a cancel no longer matters, as there is nothing left to
            // stop, and the run ends as a success.
            const bool more = r + 1 < ranges.size() || i + 1 < blocks.size();
            if (more && cancelRequested()) {
                outcome.block = static_cast<int>(i);
                outcome.cancelled = true;
                outcome.result = Result::interrupted;
                return outcome;
            }
        }
    }
    outcome.block = -1;
    outcome.result = options_.verify ? Result::verified : Result::written;
    return outcome;
}

// Explicit ranges make rangesOf skip the comparison, run skip the check and perform skip the
// lookup, which is needed because the unit may now hold a mixture. As held is cleared, a later
// putBack from these blocks needs a backup.
std::vector<UnitWrite::Block> UnitWrite::again(const std::vector<Block>& blocks,
                                               const Outcome& outcome) {
    std::vector<Block> out;
    for (std::size_t i = 0; i < blocks.size() && i < outcome.planned.size(); ++i) {
        Block block = blocks[i];
        block.held.clear();
        block.ranges = outcome.planned[i];
        // An empty range list alone means "not specified" to rangesOf, which would then write the
        // whole block. skip keeps a block that had nothing planned out of the write.
        block.skip = block.ranges.empty();
        out.push_back(std::move(block));
    }
    return out;
}

// All or nothing: one planned block whose earlier bytes are unknown empties the whole result, so a
// unit is not put back in part. A backup takes precedence over held.
std::vector<UnitWrite::Block> UnitWrite::putBack(const std::vector<Block>& blocks,
                                                 const Outcome& outcome,
                                                 const SettingsImage* backup) {
    std::vector<Block> out;
    for (std::size_t i = 0; i < blocks.size() && i < outcome.planned.size(); ++i) {
        const Block& written = blocks[i];
        Block block;
        block.block = written.block;
        block.serialFailureText = written.serialFailureText;
        block.serverFailureText = written.serverFailureText;
        block.ranges = outcome.planned[i];
        block.skip = block.ranges.empty();
        if (block.skip) {
            // Pushed even though it carries no bytes, to keep the indexes in step with the
            // outcome.
            out.push_back(std::move(block));
            continue;
        }
        if (backup) {
            block.bytes.resize(written.bytes.size());
            UnitBlocks::put(*backup, written.block, reinterpret_cast<uint8_t*>(block.bytes.data()));
        } else if (written.held.size() == written.bytes.size()) {
            // held must cover the full block, because the planned ranges are offsets into it.
            block.bytes = written.held;
        } else {
            return {};
        }
        out.push_back(std::move(block));
    }
    return out;
}

// Most results are a single sentence and return from the switch. An interrupted write goes on
// below it and is put together from the amount written, the reason, and the blocks before and
// after the one that stopped.
QString UnitWrite::describe(const Outcome& outcome, const std::vector<Block>& blocks,
                            const Edition& chosen) {
    QStringList names;
    for (const Block& block : blocks)
        names << UnitBlocks::name(chosen, block.block);
    const auto text = [&chosen](ToolText name) { return toolText(chosen, name); };
    // Without a valid block index the sentence names all blocks.
    const QString concerned = outcome.block >= 0 && outcome.block < static_cast<int>(names.size())
                                  ? names[outcome.block]
                                  : joinedNames(names);
    switch (outcome.result) {
    case Result::verified:
        return text(ToolText::writeVerifiedBlocks).arg(joinedNames(names));
    case Result::written:
        return loadText(chosen, 7).trimmed();
    case Result::unchanged:
        return text(ToolText::writeUnchanged).arg(joinedNames(names));
    case Result::notVerified:
        return text(ToolText::writeNotVerified).arg(concerned, outcome.place);
    case Result::changed:
        return text(ToolText::writeChanged).arg(concerned, outcome.place);
    case Result::refused:
        return loadText(chosen, 9).trimmed();
    case Result::busy:
        return {};
    case Result::failed:
        return outcome.cancelled ? text(ToolText::writeNothingSent)
                                 : text(ToolText::writeNoAnswer).arg(concerned);
    case Result::interrupted:
        break;
    }
    // Adds up the ranges of the concerned block, the counterpart of blockWritten. With {0, 128}
    // and {256, 44} planned and a stop after the first, the text reports 128 of 172 bytes.
    uint32_t planned = 0;
    if (outcome.block >= 0 && outcome.block < static_cast<int>(outcome.planned.size()))
        for (const Range& range : outcome.planned[static_cast<std::size_t>(outcome.block)])
            planned += range.length;
    QStringList lines;
    lines << text(ToolText::writeInterrupted)
                 .arg(concerned, QString::number(outcome.blockWritten), QString::number(planned));
    // A cancel outranks a refusal when both flags are set.
    lines << text(ToolText::writeInterruptedWhy)
                 .arg(text(outcome.cancelled ? ToolText::writeStoppedByUser
                           : outcome.refusal ? ToolText::writeStoppedRefused
                                             : ToolText::writeStoppedNoAnswer));
    // Blocks are written in index order, so a smaller index than the stopped block means done and
    // a larger one not reached. With a stop in block 1 of three, block 0 is listed as done and
    // block 2 as not reached. Blocks with nothing planned appear in neither list.
    QStringList before, after;
    for (int i = 0; i < names.size() && i < static_cast<int>(outcome.planned.size()); ++i) {
        if (outcome.planned[static_cast<std::size_t>(i)].empty() || i == outcome.block) continue;
        (i < outcome.block ? before : after) << names[i];
    }
    if (!before.isEmpty()) lines << text(ToolText::writeDoneBefore).arg(joinedNames(before));
    if (!after.isEmpty()) lines << text(ToolText::writeNotReached).arg(joinedNames(after));
    return lines.join(u' ');
}

// Explicit ranges are left without held, as they are written unconditionally. If the lookup yields
// nothing of the right length, rangesOf falls back to the whole block.
UnitWrite::Outcome UnitWrite::perform(DeviceCommand& command, std::vector<Block>& blocks,
                                      Options options) {
    DeviceLink& link = command.link();
    for (Block& block : blocks)
        if (block.held.isEmpty() && block.ranges.empty())
            block.held =
                link.knownContents().lookup(link.unitKey(), UnitBlocks::address(block.block),
                                            static_cast<std::size_t>(block.bytes.size()));
    UnitWrite write(command, options);
    const Outcome outcome = write.run(blocks);
    report(command, outcome, blocks);
    return outcome;
}

// Chooses either a numbered text or a free line; number staying 0 is what selects the line. The
// failure text comes from the first block and depends on outcome.serial, noted when the run began,
// not on the link's present state.
void UnitWrite::report(DeviceCommand& command, const Outcome& outcome,
                       const std::vector<Block>& blocks) {
    const Edition& chosen = command.link().edition();
    const int failure = blocks.empty()   ? failureTextSerial
                        : outcome.serial ? blocks.front().serialFailureText
                                         : blocks.front().serverFailureText;
    QString line;
    int number = 0;
    switch (outcome.result) {
    case Result::busy:
        // Returns without touching the status field.
        return;
    case Result::verified:
    case Result::written:
    case Result::unchanged:
        number = outcome.serial ? writtenText : sessionEndText;
        break;
    case Result::refused:
        number = refusedText;
        break;
    case Result::failed:
        number = failure;
        break;
    case Result::interrupted:
        if (outcome.cancelled)
            line = toolText(chosen, ToolText::writeCancelled);
        else
            number = failure;
        break;
    case Result::notVerified:
    case Result::changed:
        line = describe(outcome, blocks, chosen);
        break;
    }
    CommandHost& host = command.host();
    // Null for a serial write, and possibly for a link without a poster, so both uses below test
    // it.
    Poster* poster = outcome.serial ? nullptr : command.link().poster();
    if (number) {
        host.showStatusText(number);
        if (poster) poster->postStatusText(number);
    } else {
        host.showStatusLine(line);
        if (poster) poster->postStatusLine(line.toStdString());
    }
}
