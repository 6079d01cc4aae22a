// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The entry point of every fuzz target: libFuzzer calls it in the fuzz build,
// the replay main in the ordinary one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

// An invariant of a fuzz target. When it does not hold the input is a
// finding: the process aborts, which libFuzzer keeps as a crash input and
// which fails the replay test. Checked in every build, NDEBUG or not.
inline void fuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// count bytes made of the input repeated (zeros for an empty input): a block
// of a fixed size from an input of any size.
inline std::vector<uint8_t> tiled(const uint8_t* data, std::size_t size, std::size_t count) {
    std::vector<uint8_t> bytes(count, 0);
    if (size == 0 || count == 0) return bytes;
    std::size_t filled = std::min(size, count);
    std::memcpy(bytes.data(), data, filled);
    // Whole copies of the input so far, so each copy of them doubles it.
    while (filled < count) {
        const std::size_t more = std::min(filled, count - filled);
        std::memcpy(bytes.data() + filled, bytes.data(), more);
        filled += more;
    }
    return bytes;
}

// A region of memory with guard bytes on both sides, all in one allocation:
// a write just outside the region changes a guard, one further out is an
// AddressSanitizer fault.
class GuardedBuffer {
  public:
    static constexpr std::size_t guardSize = 64;
    static constexpr uint8_t guardByte = 0xC5;

    explicit GuardedBuffer(std::size_t size)
        : bytes_(size + 2 * guardSize, guardByte), size_(size) {}

    uint8_t* data() { return bytes_.data() + guardSize; }
    std::size_t size() const { return size_; }
    bool guardsIntact() const {
        const auto isGuard = [](uint8_t b) { return b == guardByte; };
        return std::all_of(bytes_.begin(), bytes_.begin() + guardSize, isGuard) &&
               std::all_of(bytes_.end() - guardSize, bytes_.end(), isGuard);
    }

  private:
    std::vector<uint8_t> bytes_;
    std::size_t size_;
};
