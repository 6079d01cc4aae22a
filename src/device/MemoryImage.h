// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceCommand.h"
#include "UnitBlocks.h"

#include <array>
#include <cstdint>

// The unit's whole memory as one raw image: 64 KiB from address 0.
namespace MemoryImage {
constexpr uint32_t size = 0x10000;
// The most one memory request moves on either path: through the server a
// block goes in at most maxPieces sessions of serverPieceSize bytes.
constexpr uint32_t span = serverPieceSize * PieceOutcomes::maxPieces;

// Where an image may be written: the settings blocks of the edition, the
// ones the guarded write knows and checks. The rest of the memory (the
// password, the production information, the history, the firmware's own
// bytes) is the unit's to keep.
struct Area {
    UnitBlocks::Block block;
    uint32_t address;
    uint32_t size;
};
std::array<Area, 4> writableAreas(const Edition& chosen);
// Every byte of [first, last] lies in a writable area.
bool writable(const Edition& chosen, uint32_t first, uint32_t last);
} // namespace MemoryImage
