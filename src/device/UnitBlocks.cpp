// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitBlocks.h"

#include "DeviceLink.h"
#include "UnitQueries.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <algorithm>
#include <memory>

namespace {
// Moves the four settings blocks between a unit and either a SettingsImage or a plain byte buffer,
// using the link's one transfer buffer as the stop in between. Reading, file reading and writing
// share one shape: give up if the command is busy, walk order, run one transfer per block, and
// stop at the first one not accepted, naming it in failed. A read empties the transfer buffer
// after each accepted transfer, while a write fills it before each one. The switch helpers tie a
// block to its address, its size and its member of the image.
constexpr int failureText = 6;

// The switch has no default, so a compiler can warn when a new Block value lacks a case here; the
// 0 is reached only by a value outside the enum.
uint32_t addressOfBlock(UnitBlocks::Block block) {
    switch (block) {
    case UnitBlocks::Block::configuration:
        return ConfigurationBlock::address;
    case UnitBlocks::Block::numberList:
        return NumberListBlock::address;
    case UnitBlocks::Block::server:
        return ServerBlock::address;
    case UnitBlocks::Block::weekProgram:
        return WeekProgramBlock::address;
    }
    return 0;
}

// configurationSize: the edition's configuration block size.
std::size_t sizeOfBlock(std::size_t configurationSize, UnitBlocks::Block block) {
    // Only the configuration's size is passed in, since it depends on the edition; the other three
    // are constants.
    switch (block) {
    case UnitBlocks::Block::configuration:
        return configurationSize;
    case UnitBlocks::Block::numberList:
        return NumberListBlock::size;
    case UnitBlocks::Block::server:
        return ServerBlock::size;
    case UnitBlocks::Block::weekProgram:
        return WeekProgramBlock::size;
    }
    return 0;
}

// The image's own configuration size decides how many bytes are asked for, so the image must
// already be of the unit's edition before a read.
std::size_t sizeOfBlock(const SettingsImage& image, UnitBlocks::Block block) {
    return sizeOfBlock(image.configuration.size(), block);
}

// The block's bytes into the image, from the start of the transfer buffer.
void takeBlock(SettingsImage& image, UnitBlocks::Block block, const uint8_t* from) {
    // No length is passed along: from must hold the whole block, as sizeOfBlock gives it.
    switch (block) {
    case UnitBlocks::Block::configuration:
        image.configuration.take(from);
        break;
    case UnitBlocks::Block::numberList:
        image.numberList.take(from);
        break;
    case UnitBlocks::Block::server:
        std::copy_n(from, ServerBlock::size, image.server.bytes.begin());
        break;
    case UnitBlocks::Block::weekProgram:
        image.weekProgram.take(from);
        break;
    }
}

// The mirror of takeBlock; to must have room for the whole block.
void putBlock(const SettingsImage& image, UnitBlocks::Block block, uint8_t* to) {
    switch (block) {
    case UnitBlocks::Block::configuration:
        image.configuration.copyTo(to);
        break;
    case UnitBlocks::Block::numberList:
        image.numberList.copyTo(to);
        break;
    case UnitBlocks::Block::server:
        std::copy(image.server.bytes.begin(), image.server.bytes.end(), to);
        break;
    case UnitBlocks::Block::weekProgram:
        image.weekProgram.copyTo(to);
        break;
    }
}
} // namespace

DeviceRequest UnitBlocks::request(DeviceCommand& command, const SettingsImage& image, Block block,
                                  uint8_t direction) {
    return command.request(RequestKind::memory, direction, addressOfBlock(block),
                           static_cast<uint32_t>(sizeOfBlock(image, block)));
}

UnitBlocks::Result UnitBlocks::read(DeviceCommand& command, SettingsImage& image,
                                    OnFailure onFailure) {
    Result result;
    // Checked before the buffer or the image is touched, because the transfer buffer belongs to
    // whichever transfer is running.
    if (command.busy()) {
        result.busy = true;
        return result;
    }
    // The blocks land in a copy first, unless the caller says otherwise: a
    // run that fails half-way leaves the image as it was. On the heap: a
    // fleet's units run on small stacks.
    std::unique_ptr<SettingsImage> copy;
    if (onFailure == OnFailure::keepImage) copy = std::make_unique<SettingsImage>(image);
    // With partlyRead this is the caller's image itself, changed block by block: if the server
    // block fails, the configuration and the number list are already new while the server and the
    // week program are still old.
    SettingsImage& read = copy ? *copy : image;
    uint8_t* buffer = command.link().transferBuffer();
    for (Block block : order) {
        const BlockOutcome outcome =
            command.runBlock(request(command, read, block, 'r'), false, failureText);
        if (!outcome.accepted()) {
            result.failed = block;
            result.refused = outcome.refused();
            return result;
        }
        // The block has to leave the buffer now, as the next transfer uses the same one.
        takeBlock(read, block, buffer);
    }
    // The caller's image changes only here, once all four blocks have been accepted.
    if (copy) image = read;
    result.ok = true;
    return result;
}

UnitBlocks::Result UnitBlocks::readFile(DeviceCommand& command, FileBytes& file) {
    Result result;
    if (command.busy()) {
        result.busy = true;
        return result;
    }
    DeviceLink& link = command.link();
    // There is no image to ask for the configuration's size, so it is what remains of the
    // edition's whole file after the three blocks of fixed size.
    const std::size_t configurationSize = SettingsImage::sizeFor(link.edition()) -
                                          NumberListBlock::size - ServerBlock::size -
                                          WeekProgramBlock::size;
    // A settings file is the blocks in the order they are read, one after another.
    std::size_t offset = 0;
    for (Block block : order) {
        const std::size_t size = sizeOfBlock(configurationSize, block);
        const DeviceRequest request = command.request(
            RequestKind::memory, 'r', addressOfBlock(block), static_cast<uint32_t>(size));
        const BlockOutcome outcome = command.runBlock(request, false, failureText);
        if (!outcome.accepted()) {
            result.failed = block;
            result.refused = outcome.refused();
            return result;
        }
        // The configuration lands at 0, the number list at configurationSize, the server block
        // NumberListBlock::size after that, and the week program last. A run that fails later
        // leaves the blocks copied so far in file.
        std::copy_n(link.transferBuffer(), size, file.data() + offset);
        // Only after the copy, since releasing the pages gives up the bytes just received.
        link.buffer().bytes.release();
        offset += size;
    }
    result.ok = true;
    return result;
}

UnitBlocks::Result UnitBlocks::write(DeviceCommand& command, const SettingsImage& image) {
    Result result;
    if (command.busy()) {
        result.busy = true;
        return result;
    }
    uint8_t* buffer = command.link().transferBuffer();
    for (Block block : order) {
        // runBlock sends what lies in the transfer buffer, so the block must be there first.
        // Nothing is rolled back: if the server block fails, the unit has already accepted the
        // configuration and the number list.
        putBlock(image, block, buffer);
        const BlockOutcome outcome =
            command.runBlock(request(command, image, block, 'w'), true, failureText);
        if (!outcome.accepted()) {
            result.failed = block;
            result.refused = outcome.refused();
            return result;
        }
    }
    result.ok = true;
    return result;
}

// Goes through readText, so the pages' status text is reported too. A reading that was not
// accepted has an empty text, and that empty IMEI is also what the link is told.
QString UnitBlocks::readImei(DeviceCommand& command) {
    const QString imei =
        UnitQueries::readText(command, RequestKind::imei).text.left(DeviceLink::imeiLength);
    command.link().noteImeiRead(imei);
    return imei;
}

QString UnitBlocks::name(const Edition& edition, Block block) {
    switch (block) {
    case Block::configuration:
        return loadText(edition, 20);
    case Block::numberList:
        return toolText(edition, ToolText::blockNumberList);
    case Block::server:
        return loadText(edition, 22);
    case Block::weekProgram:
        return loadText(edition, 21);
    }
    return {};
}

uint32_t UnitBlocks::address(Block block) {
    return addressOfBlock(block);
}

std::size_t UnitBlocks::size(const SettingsImage& image, Block block) {
    return sizeOfBlock(image, block);
}

void UnitBlocks::take(SettingsImage& image, Block block, const uint8_t* from) {
    takeBlock(image, block, from);
}

void UnitBlocks::put(const SettingsImage& image, Block block, uint8_t* to) {
    putBlock(image, block, to);
}
