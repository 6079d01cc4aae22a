// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsImage.h"

#include "platform/FileReplace.h"

#include <QFile>
#include <cstring>

// Lays the four blocks out as one flat run of bytes and reads them back from it. Each offset
// builds on the block before, starting from the configuration size that the constructor takes from
// the edition. copyTo and take go through the same offsets, so bytes written by one can be
// restored by the other; readFile and writeFile only add the disk around take and bytes.
SettingsImage::SettingsImage(const Edition& chosen)
    : configuration(static_cast<std::size_t>(chosen.configurationBlockSize)) {}

std::size_t SettingsImage::sizeFor(const Edition& chosen) {
    return static_cast<std::size_t>(chosen.settingsFileSize());
}

std::size_t SettingsImage::size() const {
    // With a 200-byte configuration the last block starts at 200 + 34816 + 128 = 35144, and its 60
    // bytes make 35204.
    return weekProgramOffset() + WeekProgramBlock::size;
}

void SettingsImage::copyTo(uint8_t* to) const {
    configuration.copyTo(to + configurationOffset);
    numberList.copyTo(to + numberListOffset());
    std::memcpy(to + serverOffset(), server.bytes.data(), ServerBlock::size);
    weekProgram.copyTo(to + weekProgramOffset());
}

QByteArray SettingsImage::bytes() const {
    QByteArray file(static_cast<qsizetype>(size()), Qt::Uninitialized);
    copyTo(reinterpret_cast<uint8_t*>(file.data()));
    return file;
}

bool SettingsImage::take(QByteArrayView file) {
    // Must come before the first block is taken, or a refused file would leave the image half
    // changed.
    if (static_cast<std::size_t>(file.size()) != size()) return false;
    const auto* from = reinterpret_cast<const uint8_t*>(file.data());
    configuration.take(from + configurationOffset);
    numberList.take(from + numberListOffset());
    std::memcpy(server.bytes.data(), from + serverOffset(), ServerBlock::size);
    weekProgram.take(from + weekProgramOffset());
    return true;
}

SettingsImage::ReadResult SettingsImage::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ReadResult::unreadable;
    const auto expected = static_cast<qint64>(size());
    if (file.size() != expected) return ReadResult::wrongSize;
    // One byte more than a good file has shows a file that grew meanwhile.
    const QByteArray content = file.read(expected + 1);
    // Fewer bytes than the size just promised count as a failed read; one byte too many goes on to
    // take, which refuses it.
    if (content.size() < expected) return ReadResult::unreadable;
    return take(content) ? ReadResult::read : ReadResult::wrongSize;
}

bool SettingsImage::writeFile(const QString& path) const {
    const QByteArray content = bytes();
    return replaceFile(path, content.constData(), content.size());
}
