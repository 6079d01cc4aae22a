// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace ZeroPagesMapping {
// An anonymous mapping of size bytes, all zero, and its release.
void* map(std::size_t size);
void unmap(void* start, std::size_t size);
// The pages go back to the system: they read as zeros again and take memory
// only once written again.
void release(void* start, std::size_t size);
} // namespace ZeroPagesMapping

// A fixed array of count zeroed values whose pages take memory only once
// written: a buffer sized for the largest transfer costs what the transfers
// really reach, which counts when hundreds of links are open at once.
template <typename T, std::size_t count> class ZeroPages {
    static_assert(std::is_trivial_v<T>, "all-zero bytes must be a value of T");

  public:
    ZeroPages() : values_(static_cast<T*>(ZeroPagesMapping::map(sizeof(T) * count))) {}
    ~ZeroPages() { ZeroPagesMapping::unmap(values_, sizeof(T) * count); }
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;

    T* data() { return values_; }
    const T* data() const { return values_; }
    T* begin() { return values_; }
    T* end() { return values_ + count; }
    const T* begin() const { return values_; }
    const T* end() const { return values_ + count; }
    void fill(const T& value) { std::fill_n(values_, count, value); }
    // All values zero again, their pages given back until written again.
    void release() { ZeroPagesMapping::release(values_, sizeof(T) * count); }
    bool operator==(const ZeroPages& other) const {
        return std::equal(begin(), end(), other.begin());
    }
    T& operator[](std::size_t i) { return values_[i]; }
    const T& operator[](std::size_t i) const { return values_[i]; }
    static constexpr std::size_t size() { return count; }

  private:
    T* values_;
};
