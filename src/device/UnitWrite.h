// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceCommand.h"
#include "SettingsImage.h"
#include "UnitBlocks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// A write to a unit as one transaction, for the window and the command line
// alike:
//   1. the blocks to write, each with what the unit held when it was last
//      read (same unit), when that is known;
//   2. only the chunks that differ from it are written; before any of them,
//      each is read and checked against what was read, and a unit that
//      changed meanwhile stops the write before anything is sent;
//   3. every written range is read back and compared;
//   4. the outcome names the block and the place that differs, or the part
//      written when the write stopped half-way (Cancel, a dead line, a lost
//      session), so that it can be written again or what was there put back.
// The caller asks the pre-write questions and takes the backup first.
class UnitWrite {
  public:
    // A part of a block: offset and length in bytes.
    struct Range {
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    struct Block {
        UnitBlocks::Block block = UnitBlocks::Block::configuration;
        QByteArray bytes; // what the unit shall hold
        QByteArray held;  // what it holds, as last read; empty when not known
        // When not empty, exactly these ranges are written, without the
        // check against held (writing again, putting back).
        std::vector<Range> ranges;
        bool skip = false; // nothing of it is written (again, put back)
        // The page's failure texts after a failed write.
        int serialFailureText = 6;
        int serverFailureText = 6;
    };

    struct Options {
        bool delta = true;  // write only what differs from held
        bool verify = true; // read back what was written
        // Check that the unit still holds held before overwriting it; off
        // when held was read by this same write a moment ago (its backup).
        bool checkHeld = true;
    };

    enum class Result {
        verified,    // written and read back equal
        written,     // written, not read back (verification off)
        unchanged,   // the unit held it all already; nothing was sent
        notVerified, // read back, and it differs
        changed,     // the unit no longer held what was read; nothing written of it
        interrupted, // stopped half-way: some of the block went out, not all
        refused,     // wrong password before anything was written
        failed,      // no answer before anything was written
        busy,        // another transfer held the link; nothing was sent
    };

    struct Outcome {
        Result result = Result::busy;
        bool serial = false;
        bool cancelled = false;    // the user stopped it (Cancel, Esc, Ctrl-C)
        bool refusal = false;      // the unit refused the password half-way
        int block = -1;            // index of the block concerned, when one is
        QString place;             // the field or slot that differs, in words
        uint32_t bytesWritten = 0; // of all blocks, acknowledged by the unit
        uint32_t bytesPlanned = 0; // of all blocks
        uint32_t blockWritten = 0; // of the block concerned
        // Ranges that were to be written, block by block: what a write again
        // or a put back has to cover.
        std::vector<std::vector<Range>> planned;
        bool anythingWritten() const { return bytesWritten > 0 || result == Result::interrupted; }
        bool ok() const {
            return result == Result::verified || result == Result::written ||
                   result == Result::unchanged;
        }
    };

    UnitWrite(DeviceCommand& command, Options options) : command_(command), options_(options) {}

    Outcome run(std::vector<Block>& blocks);

    // What a page's write does: what the unit holds is taken from what the
    // link knows of it (where a block does not say already), the write runs,
    // and its result goes to the status field as the page's texts say.
    static Outcome perform(DeviceCommand& command, std::vector<Block>& blocks, Options options);
    // The status field after a write: 7 "data uložena" when the unit holds
    // the blocks, 9 refused, 6 (or the block's text through the server)
    // failed, the partly written warning, or the place that differs. Through
    // the server the text is posted too, so that it comes after the session's.
    static void report(DeviceCommand& command, const Outcome& outcome,
                       const std::vector<Block>& blocks);

    // The block of a settings image as a page would write it.
    static Block blockOf(const SettingsImage& image, UnitBlocks::Block block);
    // The blocks of a whole image (restore), in the order of a settings file.
    static std::vector<Block> blocksOf(const SettingsImage& image);
    // What held says the unit holds, from an image (a backup just taken).
    static void setHeld(std::vector<Block>& blocks, const SettingsImage& held);

    // The same blocks once more (one for one, so an outcome's block indexes
    // hold for both), restricted to the ranges the outcome planned: what
    // "write again" sends.
    static std::vector<Block> again(const std::vector<Block>& blocks, const Outcome& outcome);
    // What was there before (held, or a backup's blocks) over the same ranges:
    // what "put back" sends. Empty when what was there is not known.
    static std::vector<Block> putBack(const std::vector<Block>& blocks, const Outcome& outcome,
                                      const SettingsImage* backup);

    // The outcome in words, in full, with what the user can do about it.
    static QString describe(const Outcome& outcome, const std::vector<Block>& blocks,
                            const Edition& chosen);

  private:
    // The ranges of a block to write: all of it, or the chunks that differ.
    std::vector<Range> rangesOf(const Block& block) const;
    // Reads the range of the block into the transfer buffer's start.
    bool readRange(const Block& block, Range range, Outcome& outcome);
    bool writeRange(const Block& block, Range range, Outcome& outcome, int index);
    // The first offset (from the range's start) where the transfer buffer
    // differs from expected; -1 when none.
    int firstDifference(const QByteArray& expected, Range range) const;
    // The range just read (at the transfer buffer's start) against what it
    // should hold; when they differ, the first place is named in outcome.
    bool readDiffers(const std::vector<Block>& blocks, int index, const QByteArray& expected,
                     Range range, Outcome& outcome) const;
    void name(const std::vector<Block>& blocks, int index, const QByteArray& unitBytes,
              const QByteArray& expected, uint32_t offset, Outcome& outcome) const;
    bool cancelRequested() const;

    DeviceCommand& command_;
    Options options_;
};
