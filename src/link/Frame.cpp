// SPDX-License-Identifier: GPL-3.0-or-later
#include "Frame.h"

namespace Frame {

// The sum wraps at 256: 0xAA + 0x60 is 0x10A and leaves 0x0A. No bytes give 0.
uint8_t sum8(const uint8_t* bytes, std::size_t count) {
    uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

void putLe32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t getLe32(const uint8_t* in) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

std::size_t build(const DeviceRequest& request, const uint8_t* data, std::size_t dataCount,
                  uint8_t* out, Ending ending) {
    out[0] = request.start;
    for (int i = 0; i < 4; ++i)
        out[1 + i] = request.password[i];
    out[5] = request.kind;
    putLe32(out + 6, request.address);
    putLe32(out + 10, request.length);
    out[14] = request.command;
    // Covers bytes 0 to 14, so it must come after every header field is written.
    out[15] = sum8(out, 15);
    out[16] = 0x0A;
    std::size_t size = headerSize;
    // A non-null pointer with dataCount 0 still adds a sum of 0 and a line feed.
    if (data == nullptr) return size;
    for (std::size_t i = 0; i < dataCount; ++i)
        out[size + i] = data[i];
    size += dataCount;
    // Four data bytes make 17 + 4 + 2 = 23 bytes, or 24 with the server ending.
    out[size++] = sum8(data, dataCount);
    out[size++] = 0x0A;
    if (ending == Ending::server) out[size++] = 0x0D;
    return size;
}

DeviceRequest parseHeader(const uint8_t* header) {
    DeviceRequest r;
    r.start = header[0];
    for (int i = 0; i < 4; ++i)
        r.password[i] = header[1 + i];
    r.kind = header[5];
    r.address = getLe32(header + 6);
    r.length = getLe32(header + 10);
    r.command = header[14];
    return r;
}

} // namespace Frame
