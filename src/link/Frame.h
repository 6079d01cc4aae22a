// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceRequest.h"
#include <cstddef>
#include <cstdint>

// The binary frame shared by requests and replies:
// 0xAA, 4 password bytes, kind, address LE, length LE, command or status,
// sum of bytes 0..14, 0x0A; with data: the data, their sum, 0x0A
// (0x0A 0x0D in frames that travel through the relay server).
namespace Frame {
constexpr std::size_t headerSize = 17;
constexpr std::size_t bufferSize = 16384; // frames are assembled in a buffer of this size
constexpr std::size_t maxData = bufferSize - headerSize - 2;

enum class Ending { serial, server };

uint8_t sum8(const uint8_t* bytes, std::size_t count);
void putLe32(uint8_t* out, uint32_t value);
uint32_t getLe32(const uint8_t* in);

// Writes the frame into out (room for headerSize + dataCount + 3 bytes) and
// returns its size; with data == nullptr no data part is written.
std::size_t build(const DeviceRequest& request, const uint8_t* data, std::size_t dataCount,
                  uint8_t* out, Ending ending = Ending::serial);

// Reads the header fields of a frame (bytes 0..14) back into a request.
DeviceRequest parseHeader(const uint8_t* header);
} // namespace Frame
