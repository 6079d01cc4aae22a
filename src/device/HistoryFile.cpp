// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryFile.h"

namespace HistoryFile {

// Converts history text between the view's LF lines and the file's UTF-16LE bytes with CR LF; "\n"
// becomes 0D 00 0A 00.
QByteArray encode(const QString& viewText) {
    QString text = viewText;
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QString decode(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // The casts to uint8_t matter where char is signed: a low byte of 0xED would otherwise
        // extend its sign over the high byte.
        const auto unit = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                                (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (unit == 0) break;
        text += QChar(unit);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace HistoryFile
