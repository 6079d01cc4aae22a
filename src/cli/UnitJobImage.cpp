// SPDX-License-Identifier: GPL-3.0-or-later
// The raw memory image: the whole 64 KiB, span by span, as the protocol
// moves memory blocks.
#include "UnitJob.h"

#include "DashFile.h"
#include "ExitCode.h"
#include "InputFiles.h"
#include "device/BackupStore.h"
#include "device/DeviceLink.h"
#include "device/MemoryImage.h"

#include "platform/Settings.h"
#include "texts/ToolTexts.h"

#include <QDateTime>
#include <algorithm>
#include <memory>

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
    if (QString why; !DashFile::writePrivate(path, image, why))
        return badInput(text(ToolText::cliCannotWriteWhy).arg(path, why));
    return wrote(path);
}

// Read-modify-write of each settings block the range touches: the block as
// the unit holds it, the image's bytes of the range over it, then the
// guarded write sends what differs and reads it back.
UnitResult UnitJob::imageWrite() {
    UnitResult failure;
    QString path;
    QByteArray image = input_.memoryImage;
    if (input_.ready) {
        path = input_.path;
    } else {
        if (!resolvePath(path, failure)) return failure;
        if (const QString problem = InputFiles::readMemoryImage(path, plan_.words, image);
            !problem.isEmpty())
            return badInput(problem);
    }
    const uint32_t first = plan_.invocation.rangeFirst;
    const uint32_t last = plan_.invocation.rangeLast;
    // What the unit holds in all four blocks becomes a backup, so that a
    // write that stops half-way or does not verify can be put back with
    // restore; the blocks outside the range are read for it alone.
    const QString imei = UnitBlocks::readImei(*command_);
    const auto before = std::make_unique<SettingsImage>(plan_.edition());
    std::vector<UnitWrite::Block> blocks;
    for (const MemoryImage::Area& area : MemoryImage::writableAreas(plan_.edition())) {
        if (!moveBlock(area.address, area.size, false, UnitBlocks::name(plan_.words, area.block),
                       failure))
            return failure;
        UnitBlocks::take(*before, area.block, link_->transferBuffer());
        const uint32_t from = std::max(first, area.address);
        const uint32_t to = std::min(last, area.address + area.size - 1);
        if (from > to) continue;
        UnitWrite::Block block;
        block.block = area.block;
        block.held = QByteArray(reinterpret_cast<const char*>(link_->transferBuffer()),
                                static_cast<qsizetype>(area.size));
        block.bytes = block.held;
        std::copy_n(image.constBegin() + from, to - from + 1,
                    block.bytes.begin() + (from - area.address));
        blocks.push_back(std::move(block));
    }
    const BackupStore store(AppSettings::dataFolder());
    const QString backup = store.write(*before, imei, QDateTime::currentDateTime());
    if (backup.isEmpty())
        return badInput(toolText(plan_.words, ToolText::backupCannotWrite).arg(store.folder()));
    UnitResult result = writeBlocks(std::move(blocks), backup, false);
    result.file = path;
    if (result.exitCode == ExitCode::success) result.data.insert(QLatin1String("backup"), backup);
    return result;
}
