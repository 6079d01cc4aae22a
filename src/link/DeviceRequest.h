#pragma once
#include <array>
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
