// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ConfigurationBlock.h"
#include "NumberListBlock.h"
#include "ServerBlock.h"
#include "WeekProgramBlock.h"
#include "texts/Edition.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>

// The four blocks a settings file holds, as one value: what the pages would
// write to a unit, or what a unit holds. A settings file (and a backup) is
// exactly these blocks one after another, with nothing around them:
//
//   configuration  the edition's size (200 Czech, 198 English)
//   number list    34816
//   server block   128
//   week program   60
//
// so a Czech file has 35204 bytes and an English one 35202; files of the two
// editions are not interchangeable.
class SettingsImage {
  public:
    explicit SettingsImage(const Edition& chosen);

    static std::size_t sizeFor(const Edition& chosen);
    std::size_t size() const;

    // Where each block starts in the file.
    static constexpr std::size_t configurationOffset = 0;
    std::size_t numberListOffset() const { return configuration.size(); }
    std::size_t serverOffset() const { return numberListOffset() + NumberListBlock::size; }
    std::size_t weekProgramOffset() const { return serverOffset() + ServerBlock::size; }

    // The file's bytes: size() of them, from the four blocks.
    void copyTo(uint8_t* to) const;
    QByteArray bytes() const;
    // The four blocks from a file's bytes. False, and nothing changes, when
    // their count is not the edition's exact size: a file of the other
    // edition, cut short or grown would shift every block after the first.
    bool take(QByteArrayView file);

    enum class ReadResult { read, unreadable, wrongSize };
    // The whole file or nothing: the image changes only when all of it is read.
    ReadResult readFile(const QString& path);
    // Replaces the file only once all bytes are on disk; false when that failed
    // (an earlier file of that name is then kept).
    bool writeFile(const QString& path) const;

    ConfigurationBlock configuration;
    NumberListBlock numberList;
    ServerBlock server;
    WeekProgramBlock weekProgram;
};
