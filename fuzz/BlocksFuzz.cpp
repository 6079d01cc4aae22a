// SPDX-License-Identifier: GPL-3.0-or-later
// Every device block taken from arbitrary bytes and shown as its page shows
// it: the configuration (both editions' sizes), the number list, the server
// block, the week program, the output state and the production information.
//
// Input: the bytes of each block; an input shorter than a block is repeated
// to fill it, a longer one is cut. Bit 0 of the first byte chooses the code
// page (set: Windows-1252, else Windows-1250).
//
// Checked: a block taken and copied out gives its bytes back, and copying
// writes nothing past the block; every text is at most as long as its
// field; a shown text written back gives the field's bytes back when it
// ended inside its field in characters of the code page, else the text cut
// to the field; shown numbers and times typed back give their bytes back.
#include "FuzzCheck.h"
#include "device/ConfigurationBlock.h"
#include "device/NumberListBlock.h"
#include "device/OutputControlBlock.h"
#include "device/ProductionInfo.h"
#include "device/ServerBlock.h"
#include "device/WeekProgramBlock.h"

#include <QStringList>
#include <cstring>
#include <functional>

namespace {

constexpr QChar undefinedCharacter(0xFFFD);

// What a shown text becomes when written into a field of width bytes: at
// most width - 1 characters, undefined ones as '?'.
QString writtenForm(QString text, std::size_t width) {
    text.truncate(static_cast<qsizetype>(width) - 1);
    text.replace(undefinedCharacter, QLatin1Char('?'));
    return text;
}

// The text of a field (read), written back (write) into a copy of the
// block: the bytes come back when the text ended inside the field and held
// only characters of the code page; the text reads back as written anyway.
struct TextField {
    BlockField stored;   // where write puts the text
    std::size_t readMax; // how far read may go from its start
};

template <typename Block>
void checkTextWriteBack(const Block& block, TextField field,
                        const std::function<QString(const Block&)>& read,
                        const std::function<void(Block&, const QString&)>& write,
                        const std::function<const uint8_t*(const Block&)>& bytes) {
    const QString shown = read(block);
    fuzzCheck(static_cast<std::size_t>(shown.size()) <= field.readMax,
              "a text no longer than its field");
    Block rewritten = block;
    write(rewritten, shown);
    fuzzCheck(read(rewritten) == writtenForm(shown, field.stored.width),
              "a text written back reads back");
    const bool endsInField = static_cast<std::size_t>(shown.size()) < field.stored.width;
    if (endsInField && !shown.contains(undefinedCharacter))
        fuzzCheck(std::memcmp(bytes(block) + field.stored.offset,
                              bytes(rewritten) + field.stored.offset, field.stored.width) == 0,
                  "a text written back gives its bytes back");
}

// copyTo writes the block's bytes and nothing beyond them.
template <typename Block>
void checkCopy(const Block& block, const uint8_t* expected, std::size_t size) {
    GuardedBuffer out(size);
    block.copyTo(out.data());
    fuzzCheck(out.guardsIntact(), "copyTo stays inside the block");
    fuzzCheck(std::memcmp(out.data(), expected, size) == 0, "take and copyTo give the bytes back");
}

void checkConfiguration(const std::vector<uint8_t>& bytes, std::size_t size, CodePage page) {
    ConfigurationBlock block(size);
    block.take(bytes.data());
    checkCopy(block, bytes.data(), size);
    const auto data = [](const ConfigurationBlock& b) { return b.data(); };
    std::vector<BlockField> texts = {ConfigurationBlock::userName,
                                     ConfigurationBlock::outputName[0],
                                     ConfigurationBlock::outputName[1]};
    for (const BlockField field : texts)
        checkTextWriteBack<ConfigurationBlock>(
            block, {field, field.width},
            [&](const ConfigurationBlock& b) { return b.text(field, page); },
            [&](ConfigurationBlock& b, const QString& t) { b.setText(field, t, page); }, data);
    // A closure time as the page shows it, typed back.
    for (const BlockField field : ConfigurationBlock::closureTime) {
        const uint16_t seconds = block.number(field);
        fuzzCheck(seconds == BlockNumber::readU16(bytes.data(), field), "a closure time");
        fuzzCheck(closureTimeFromText(QString::number(seconds)) == seconds,
                  "a shown closure time typed back");
    }
    for (const BlockField field :
         {ConfigurationBlock::ringTime, ConfigurationBlock::gprs,
          ConfigurationBlock::unauthorisedRinging, ConfigurationBlock::masterNumber})
        fuzzCheck(block.byte(field) == (block.has(field) ? bytes[field.offset] : 0),
                  "a field the block lacks reads 0");
}

void checkNumberList(const std::vector<uint8_t>& bytes, CodePage page) {
    NumberListBlock block;
    block.take(bytes.data());
    checkCopy(block, bytes.data(), NumberListBlock::size);
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        const BlockField field = NumberListBlock::numberField(slot);
        const QString shown = block.number(slot, page);
        fuzzCheck(static_cast<std::size_t>(shown.size()) <= field.width,
                  "a number within its slot");
        fuzzCheck(block.flags(slot) == bytes[NumberListBlock::flagsField(slot).offset],
                  "a slot's flags");
    }
    // Writing back slot by slot costs a copy of the list each; the first and
    // last slots and one the input picks are enough.
    const std::size_t picked = bytes[1] % NumberListBlock::slotCount;
    for (const std::size_t slot : {std::size_t{0}, picked, NumberListBlock::slotCount - 1}) {
        const BlockField field = NumberListBlock::numberField(slot);
        checkTextWriteBack<NumberListBlock>(
            block, {field, field.width},
            [&](const NumberListBlock& b) { return b.number(slot, page); },
            [&](NumberListBlock& b, const QString& t) { b.setNumber(slot, t, page); },
            [](const NumberListBlock& b) { return b.data(); });
    }
}

void checkServerBlock(const std::vector<uint8_t>& bytes, CodePage page) {
    ServerBlock block;
    std::copy_n(bytes.begin(), ServerBlock::size, block.bytes.begin());
    const auto data = [](const ServerBlock& b) { return b.bytes.data(); };
    // A user id without its zero byte runs on into the server name.
    checkTextWriteBack<ServerBlock>(
        block, {ServerBlock::userIdField, ServerBlock::size},
        [&](const ServerBlock& b) { return b.userId(page); },
        [&](ServerBlock& b, const QString& t) { b.putUserId(t, page); }, data);
    checkTextWriteBack<ServerBlock>(
        block, {ServerBlock::serverNameField, ServerBlock::serverNameField.width},
        [&](const ServerBlock& b) { return b.serverName(page); },
        [&](ServerBlock& b, const QString& t) { b.putServerName(t, page); }, data);
}

void checkWeekProgram(const std::vector<uint8_t>& bytes) {
    WeekProgramBlock block;
    block.take(bytes.data());
    checkCopy(block, bytes.data(), WeekProgramBlock::size);
    for (int column = 0; column < WeekProgramBlock::columns; ++column) {
        for (int day = 0; day < WeekProgramBlock::days; ++day) {
            // The field shows "hh:mm"; typed back each part gives its byte.
            const QStringList parts = block.timeText(column, day).split(QLatin1Char(':'));
            fuzzCheck(parts.size() == 2, "a time shows hours and minutes");
            fuzzCheck(programByteFromText(parts[0]) == block.hour(column, day) &&
                          programByteFromText(parts[1]) == block.minute(column, day),
                      "a shown time typed back");
        }
    }
    for (int mask = 0; mask < WeekProgramBlock::masks; ++mask)
        for (int day = 0; day < WeekProgramBlock::days; ++day)
            fuzzCheck(block.switchesOn(mask, day) == ((block.dayMask(mask) >> day) & 1),
                      "a day box shows its bit");
}

void checkOutputState(const std::vector<uint8_t>& bytes) {
    const OutputControlBlock::State state = OutputControlBlock::read(bytes.data());
    OutputControlBlock::Request request;
    for (int i = 0; i < 2; ++i) {
        fuzzCheck(state.time[i] >= 0 && state.time[i] <= 0x7FFF, "a time shown 0 to 32767");
        request.time[i] = static_cast<uint16_t>(state.time[i]);
        request.on[i] = state.on[i];
    }
    GuardedBuffer written(OutputControlBlock::size);
    OutputControlBlock::write(written.data(), request);
    fuzzCheck(written.guardsIntact(), "the output block written inside its size");
    const OutputControlBlock::State again = OutputControlBlock::read(written.data());
    fuzzCheck(again.time == state.time && again.on == state.on,
              "the output state written back reads back");
}

void checkProductionInfo(const std::vector<uint8_t>& bytes, CodePage page) {
    const QString shown = ProductionInfo::read(bytes.data(), page);
    fuzzCheck(shown.size() <= ProductionInfo::maxLength, "at most 127 characters");
    GuardedBuffer written(ProductionInfo::size);
    std::copy_n(bytes.begin(), ProductionInfo::size, written.data());
    ProductionInfo::write(written.data(), shown, page);
    fuzzCheck(written.guardsIntact(), "the production information written inside its size");
    fuzzCheck(ProductionInfo::read(written.data(), page) ==
                  writtenForm(shown, ProductionInfo::maxLength + 1),
              "the production information written back reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const CodePage page =
        (size > 0 && (data[0] & 1)) ? CodePage::windows1252 : CodePage::windows1250;
    const std::vector<uint8_t> bytes = tiled(data, size, NumberListBlock::size);
    checkConfiguration(bytes, ConfigurationBlock::fullSize, page);
    checkConfiguration(bytes, ConfigurationBlock::fullSize - 2, page);
    checkNumberList(bytes, page);
    checkServerBlock(bytes, page);
    checkWeekProgram(bytes);
    checkOutputState(bytes);
    checkProductionInfo(bytes, page);
    return 0;
}
