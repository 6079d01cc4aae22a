// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputControlBlock.h"

namespace OutputControlBlock {

// Converts between the 6-byte output block and its structs; outputs share one byte, so on = {true,
// true} is sent as 3 and only output 2 as 2.
void write(uint8_t* block, const Request& request) {
    for (int i = 0; i < 2; ++i)
        BlockNumber::writeU16(block, time[i], request.time[i]);
    block[outputs.offset] = static_cast<uint8_t>((request.on[0] ? 1 : 0) | (request.on[1] ? 2 : 0));
    block[spare.offset] = 0;
}

State read(const uint8_t* block) {
    State state;
    for (int i = 0; i < 2; ++i) {
        // The cast restores the sign: 0xFFFF becomes -1 and is returned as 0.
        const auto seconds = static_cast<int16_t>(BlockNumber::readU16(block, time[i]));
        state.time[i] = seconds < 0 ? 0 : seconds;
        state.on[i] = (block[outputs.offset] >> i) & 1;
    }
    return state;
}

} // namespace OutputControlBlock
