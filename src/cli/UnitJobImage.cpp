// SPDX-License-Identifier: GPL-3.0-or-later
// The raw memory image: the whole 64 KiB, span by span, as the protocol
// moves memory blocks.
#include "UnitJob.h"

#include "DashFile.h"
#include "device/DeviceLink.h"
#include "device/MemoryImage.h"

#include <algorithm>

UnitResult UnitJob::imageRead() {
    progress_.planned.store(MemoryImage::size);
    UnitResult failure;
    QString path;
    if (!resolvePath(path, failure) || !claimOutput(path, failure)) return failure;
    QByteArray image(MemoryImage::size, '\0');
    for (uint32_t address = 0; address < MemoryImage::size; address += MemoryImage::span) {
        const uint32_t length = std::min(MemoryImage::span, MemoryImage::size - address);
        if (!moveBlock(address, length, false, text(ToolText::cliBlockImage), failure))
            return failure;
        std::copy_n(link_->transferBuffer(), length, image.begin() + address);
    }
    if (QString why; !DashFile::write(path, image, why))
        return badInput(text(ToolText::cliCannotWriteWhy).arg(path, why));
    return wrote(path);
}
