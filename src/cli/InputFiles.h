// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"
#include "device/NumberListCsv.h"
#include "device/SettingsImage.h"
#include "texts/Edition.h"

#include <QString>
#include <vector>

// The files a command reads, and the folder of a file it writes, checked
// before anything is sent to a unit. Each returns the one-line error that
// names the file (and the line), or nothing when all is well.
namespace InputFiles {

// A settings file of exactly the edition's size; words gives the language of the error.
QString readSettingsFile(const QString& path, SettingsImage& image, const Edition& chosen,
                         const Edition& words);
// Number-list rows, every one of them good; words gives the language of the reasons.
QString readNumbersCsv(const QString& path, const Edition& words,
                       std::vector<NumberListCsv::Row>& rows,
                       CsvEncoding::Encoding encoding = CsvEncoding::Encoding::automatic);
// The file can be made before a unit's time is spent on it: its folder
// exists, a file can be created there, and there is room for size bytes
// (a probe file of that size is made and removed). The error names the
// system's reason.
QString checkOutputFolder(const QString& path, qint64 size, const Edition& words);
// At most how large the command's file grows.
qint64 outputSize(Command command, const Edition& chosen);
// A raw memory image: exactly 64 KiB.
QString readMemoryImage(const QString& path, const Edition& words, QByteArray& bytes);

} // namespace InputFiles
