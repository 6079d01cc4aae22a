// SPDX-License-Identifier: GPL-3.0-or-later
// The history file loader: a history text file's bytes (UTF-16LE, lines
// ended by CR LF) turned into the text of the history view.
//
// Input: the file's bytes.
//
// Checked: the text stops before the first NUL character and has at most one
// character for two bytes; saved again and loaded back it is the same text;
// a file whose every line feed follows a carriage return (as the program
// writes them) saves back to its own bytes, up to the first NUL character.
#include "FuzzCheck.h"
#include "device/HistoryFile.h"

namespace {

// The bytes decode reads: whole code units up to the first NUL character.
QByteArray unitsBeforeNul(const QByteArray& bytes) {
    qsizetype end = 0;
    while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0))
        end += 2;
    return bytes.left(end);
}

// Every line feed (0x000A) right after a carriage return (0x000D).
bool lineFeedsEndLines(const QByteArray& units) {
    for (qsizetype i = 0; i + 1 < units.size(); i += 2) {
        const bool lineFeed = units[i] == '\n' && units[i + 1] == 0;
        const bool afterReturn = i >= 2 && units[i - 2] == '\r' && units[i - 1] == 0;
        if (lineFeed && !afterReturn) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = HistoryFile::decode(file);
    fuzzCheck(!text.contains(QChar(0)), "the text stops before the first NUL");
    fuzzCheck(text.size() <= file.size() / 2, "at most one character for two bytes");
    const QByteArray saved = HistoryFile::encode(text);
    fuzzCheck(HistoryFile::decode(saved) == text, "a loaded text saved and loaded back");
    const QByteArray units = unitsBeforeNul(file);
    if (lineFeedsEndLines(units))
        fuzzCheck(saved == units, "a file with CR LF line ends saves back to its bytes");
    return 0;
}
