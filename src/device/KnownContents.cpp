// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownContents.h"

#include <algorithm>

// Remembers byte ranges of one unit's memory, keyed by start address. Recording for a different
// unit drops all earlier ranges, and a lookup for any unit but the current one finds nothing.
// Ranges never overlap, because record() either overwrites part of a known range or first forgets
// those it touches.
void KnownContents::record(const QString& unit, uint32_t address, const uint8_t* bytes,
                           std::size_t count) {
    if (!kept_ || unit.isEmpty() || count == 0) return;
    if (unit != unit_) {
        ranges_.clear();
        unit_ = unit;
    }
    // Computed in 64 bits, so a range ending at the top of the 32-bit address space does not wrap.
    const uint64_t end = uint64_t{address} + count;
    // Inside a range already known: the bytes replace their part of it.
    for (auto& [start, known] : ranges_) {
        if (start <= address && end <= uint64_t{start} + static_cast<uint64_t>(known.size())) {
            std::copy_n(bytes, count, known.data() + (address - start));
            return;
        }
    }
    // Overlapped ranges go as a whole: recording [0x18, 0x28) over a known [0x10, 0x20) makes 0x10
    // to 0x17 unknown again.
    forget(address, count);
    ranges_[address] =
        QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count));
}

QByteArray KnownContents::lookup(const QString& unit, uint32_t address, std::size_t count) const {
    if (unit.isEmpty() || unit != unit_) return {};
    const uint64_t end = uint64_t{address} + count;
    for (const auto& [start, known] : ranges_)
        if (start <= address && end <= uint64_t{start} + static_cast<uint64_t>(known.size()))
            return known.mid(address - start, static_cast<qsizetype>(count));
    return {};
}

void KnownContents::forget(uint32_t address, std::size_t count) {
    const uint64_t end = uint64_t{address} + count;
    for (auto it = ranges_.begin(); it != ranges_.end();) {
        const uint64_t knownEnd = uint64_t{it->first} + static_cast<uint64_t>(it->second.size());
        if (it->first < end && address < knownEnd)
            it = ranges_.erase(it);
        else
            ++it;
    }
}

void KnownContents::clear() {
    ranges_.clear();
    unit_.clear();
}

void KnownContents::setKept(bool kept) {
    kept_ = kept;
    if (!kept) clear();
}
