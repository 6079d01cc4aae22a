// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

// A fixed block of zeroed bytes whose pages take memory only once written:
// a buffer sized for the largest transfer costs what the transfers really
// reach, which counts when hundreds of links are open at once.
class ZeroPages {
  public:
    explicit ZeroPages(std::size_t size);
    ~ZeroPages();
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;

    uint8_t* data() { return bytes_; }
    const uint8_t* data() const { return bytes_; }
    std::size_t size() const { return size_; }

  private:
    uint8_t* bytes_;
    std::size_t size_;
};
