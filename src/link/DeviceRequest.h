// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// One request to the device: the header fields of a request frame.
struct DeviceRequest {
    uint8_t start = 0xAA;
    std::array<uint8_t, 4> password{};
    uint8_t kind = 0;
    uint32_t address = 0;
    uint32_t length = 0;
    uint8_t command = 'r';
};

// Request kinds the device understands.
namespace RequestKind {
constexpr uint8_t memory = 1;
constexpr uint8_t clock = 2;
constexpr uint8_t signal = 3;
constexpr uint8_t firmware = 4;
constexpr uint8_t credit = 5;
constexpr uint8_t imei = 6;
constexpr uint8_t newPassword = 7;
constexpr uint8_t outputs = 11;
} // namespace RequestKind

// The four password bytes of a password text: the low 8 bits of each of its
// first four UTF-16 code units, zero bytes after a shorter text.
inline std::array<uint8_t, 4> passwordBytes(const char16_t* text, std::size_t length) {
    std::array<uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < length && i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(text[i] & 0xFF);
    return bytes;
}
