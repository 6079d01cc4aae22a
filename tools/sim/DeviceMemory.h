// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sim/MemoryMap.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The device's 64 KiB memory. Accesses past its end are cut at the end, as
// the device answers only the bytes it has.
class DeviceMemory {
  public:
    // A memory filled as a device in use would be: password, production
    // info, configuration, numbers, server block, a wrapped history, a week
    // program.
    static DeviceMemory initialContents();
    // The same for the English unit.
    static DeviceMemory englishContents();

    // Number of bytes of [address, address + count) that lie inside the memory.
    static std::size_t available(uint32_t address, std::size_t count);

    std::size_t read(uint32_t address, std::size_t count, uint8_t* out) const;
    std::size_t write(uint32_t address, const uint8_t* bytes, std::size_t count);
    uint8_t at(uint32_t address) const { return bytes_[address % MemoryMap::size]; }

    // A raw image of exactly 65536 bytes. Both return false and fill error
    // when they fail; a failed load leaves the memory as it was, a failed
    // save leaves the earlier file in place.
    bool load(const std::string& path, std::string& error);
    bool save(const std::string& path, std::string& error) const;

    const std::array<uint8_t, MemoryMap::size>& bytes() const { return bytes_; }

  private:
    std::array<uint8_t, MemoryMap::size> bytes_{};
};
