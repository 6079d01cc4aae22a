// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceCommand.h"

#include <cstdint>

// The unit's whole memory as one raw image: 64 KiB from address 0.
namespace MemoryImage {
constexpr uint32_t size = 0x10000;
// The most one memory request moves on either path: through the server a
// block goes in at most maxPieces sessions of serverPieceSize bytes.
constexpr uint32_t span = serverPieceSize * PieceOutcomes::maxPieces;
} // namespace MemoryImage
