// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZeroPages.h"

#include <QtGlobal>
#include <cstring>
#include <sys/mman.h>

namespace ZeroPagesMapping {

void* map(std::size_t size) {
    // An anonymous mapping reads as zeros and is backed page by page as it
    // is written, where malloc and a clear would touch every page at once.
    void* const mapped =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Out of address space, as an allocation that fails: nothing to go on with.
    if (mapped == MAP_FAILED) qFatal("out of memory for a buffer of %zu bytes", size);
    return mapped;
}

void unmap(void* start, std::size_t size) {
    munmap(start, size);
}

void release(void* start, std::size_t size) {
    // A private anonymous mapping reads as zeros after this; should the
    // system refuse, the values are cleared by hand, which keeps the pages.
    if (madvise(start, size, MADV_DONTNEED) != 0) std::memset(start, 0, size);
}

} // namespace ZeroPagesMapping
