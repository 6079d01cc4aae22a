// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceMemory.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Holds the memory image, with access by address and whole-image files. read() and write() both go
// through available(), which cuts a range at the end: 10 bytes at 65530 become 6. They return the
// number of bytes really moved, which callers need to notice a cut. load() and save() touch the
// real target only once the complete image is at hand.
std::size_t DeviceMemory::available(uint32_t address, std::size_t count) {
    if (address >= MemoryMap::size) return 0;
    return std::min(count, MemoryMap::size - address);
}

std::size_t DeviceMemory::read(uint32_t address, std::size_t count, uint8_t* out) const {
    const std::size_t n = available(address, count);
    std::copy_n(bytes_.begin() + address, n, out);
    return n;
}

std::size_t DeviceMemory::write(uint32_t address, const uint8_t* bytes, std::size_t count) {
    const std::size_t n = available(address, count);
    std::copy_n(bytes, n, bytes_.begin() + address);
    return n;
}

bool DeviceMemory::load(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // One byte more than an image, so that a longer file shows: it reads as 65537 bytes and is
    // turned down like a short one.
    std::array<uint8_t, MemoryMap::size + 1> image{};
    const std::size_t got = std::fread(image.data(), 1, image.size(), file);
    std::fclose(file);
    if (got != MemoryMap::size) {
        error = path + ": not a memory image of 65536 bytes";
        return false;
    }
    // Copied only after the size check, which is what keeps the memory unchanged on failure.
    std::copy_n(image.begin(), MemoryMap::size, bytes_.begin());
    return true;
}

bool DeviceMemory::save(const std::string& path, std::string& error) const {
    // Written beside the target and renamed over it, so an interrupted save
    // never leaves a half image behind.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts as much as that of
    // fwrite. The rename runs only when both succeeded.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
