// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZeroPages.h"

#include <QtGlobal>
#include <sys/mman.h>

ZeroPages::ZeroPages(std::size_t size) : size_(size) {
    // An anonymous mapping reads as zeros and is backed page by page as it
    // is written, where malloc and a clear would touch every page at once.
    void* const mapped =
        mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Out of address space, as an allocation that fails: nothing to go on with.
    if (mapped == MAP_FAILED) qFatal("out of memory for a buffer of %zu bytes", size_);
    bytes_ = static_cast<uint8_t*>(mapped);
}

ZeroPages::~ZeroPages() {
    munmap(bytes_, size_);
}
