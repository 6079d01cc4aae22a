// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryImage.h"

namespace MemoryImage {

// Lists the edition's settings blocks with address and size, and tells whether a byte range lies
// wholly inside them.
std::array<Area, 4> writableAreas(const Edition& chosen) {
    const SettingsImage image(chosen);
    std::array<Area, 4> areas{};
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const UnitBlocks::Block block = UnitBlocks::order[i];
        areas[i] = {block, UnitBlocks::address(block),
                    static_cast<uint32_t>(UnitBlocks::size(image, block))};
    }
    return areas;
}

bool writable(const Edition& chosen, uint32_t first, uint32_t last) {
    // Areas may touch; walk from first through the areas that hold the next byte.
    const std::array<Area, 4> areas = writableAreas(chosen);
    uint64_t next = first;
    bool moved = true;
    // The areas need not be sorted, so passes repeat until one moves nothing. With areas [0, 16)
    // and [16, 32), first 8 and last 20, next goes 8, 16, 32 and the range is writable.
    while (next <= last && moved) {
        moved = false;
        for (const Area& area : areas) {
            if (next >= area.address && next < uint64_t{area.address} + area.size) {
                next = uint64_t{area.address} + area.size;
                moved = true;
            }
        }
    }
    return next > last;
}

} // namespace MemoryImage
