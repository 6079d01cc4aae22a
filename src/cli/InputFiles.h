#pragma once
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
// The folder a file is to be written in exists.
QString checkOutputFolder(const QString& path, const Edition& words);

} // namespace InputFiles
