// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/ZeroPages.h"

#include <cstddef>
#include <cstdint>

// Where read data arrive and write data are taken from: one per device link.
// The last byte is kept free for the 0 that follows the data of a reply.
// Its pages take memory only as transfers reach them.
struct TransferBuffer {
    static constexpr std::size_t size = 131072;

    ZeroPages<uint8_t, size> bytes;

    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }
    uint8_t* at(std::size_t offset) { return bytes.data() + offset; }
    // Data bytes a reply may put at offset, leaving room for the closing 0.
    static std::size_t roomAt(std::size_t offset) { return offset < size ? size - 1 - offset : 0; }
};
