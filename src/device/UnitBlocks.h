// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceCommand.h"
#include "SettingsImage.h"
#include "platform/ZeroPages.h"

#include <QString>

// The four blocks of a settings file moved between a unit and a
// SettingsImage, one block after another, on the path of the moment: what a
// backup reads, a restore writes and a compare reads. The pages are not
// touched. The first block that fails or is refused ends the run.
class UnitBlocks {
  public:
    enum class Block { configuration, numberList, server, weekProgram };
    static constexpr Block order[] = {Block::configuration, Block::numberList, Block::server,
                                      Block::weekProgram};

    struct Result {
        bool ok = false;
        bool busy = false;    // another transfer held the link; nothing was sent
        bool refused = false; // the unit answered 'h' (wrong password)
        Block failed = Block::configuration;
    };

    // What a read that fails half-way leaves in the image: the image as it
    // was (the blocks land in a copy first), or the blocks read so far, for
    // a caller that drops the image then and need not hold a second one.
    enum class OnFailure { keepImage, partlyRead };
    static Result read(DeviceCommand& command, SettingsImage& image,
                       OnFailure onFailure = OnFailure::keepImage);
    static Result write(DeviceCommand& command, const SettingsImage& image);

    // The bytes of a settings file of either edition; their pages take
    // memory only as the blocks arrive.
    static constexpr std::size_t maxFileSize = ConfigurationBlock::fullSize +
                                               NumberListBlock::size + ServerBlock::size +
                                               WeekProgramBlock::size;
    using FileBytes = ZeroPages<uint8_t, maxFileSize>;
    // The four blocks read into file as a settings file of the link's
    // edition holds them (its first SettingsImage::sizeFor bytes), for a
    // caller that only writes them out: no SettingsImage is held meanwhile,
    // and the transfer buffer gives back its pages once a block has its
    // copy, so that each unit of a fleet holds the blocks read once, not twice.
    static Result readFile(DeviceCommand& command, FileBytes& file);

    // The unit's IMEI (first 15 characters), empty when it cannot be read.
    static QString readImei(DeviceCommand& command);

    // The block's name as the window shows it.
    static QString name(const Edition& edition, Block block);

    static uint32_t address(Block block);
    static std::size_t size(const SettingsImage& image, Block block);
    // The block's bytes into the image, or from it.
    static void take(SettingsImage& image, Block block, const uint8_t* from);
    static void put(const SettingsImage& image, Block block, uint8_t* to);

  private:
    static DeviceRequest request(DeviceCommand& command, const SettingsImage& image, Block block,
                                 uint8_t direction);
};
