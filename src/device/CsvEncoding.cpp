// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvEncoding.h"

#include <QStringDecoder>

namespace {

constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

// The line (from 1) of the first byte that is not part of valid UTF-8; 0
// when all are.
int firstLineNotUtf8(QByteArrayView content) {
    int line = 1;
    qsizetype start = 0;
    while (start <= content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0) end = content.size();
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // The decoder works when its result becomes a text.
        const QString decoded = decoder(content.sliced(start, end - start));
        if (decoder.hasError()) return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

// A lead byte with its continuation bytes: a letter written in UTF-8.
bool utf8Sequence(QByteArrayView bytes, qsizetype at) {
    const auto lead = static_cast<uint8_t>(bytes[at]);
    const int continuations = lead >= 0xC2 && lead <= 0xDF   ? 1
                              : lead >= 0xE0 && lead <= 0xEF ? 2
                              : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                             : 0;
    if (continuations == 0 || at + continuations >= bytes.size()) return false;
    for (int i = 1; i <= continuations; ++i)
        if ((static_cast<uint8_t>(bytes[at + i]) & 0xC0) != 0x80) return false;
    return true;
}

// The first line that holds a UTF-8 letter; 0 when none does.
int firstLineWithUtf8(QByteArrayView bytes) {
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') ++line;
        if (static_cast<uint8_t>(bytes[i]) >= 0x80 && utf8Sequence(bytes, i)) return line;
    }
    return 0;
}

// The code page reads bytes up to a zero byte; a zero byte in a file stays a
// character of its own, for the rows' checks to refuse.
QString fromCodePage(QByteArrayView bytes, CodePage page) {
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype zero = bytes.indexOf('\0', start);
        if (zero < 0) zero = bytes.size();
        text += Codec::fromCodePage(reinterpret_cast<const uint8_t*>(bytes.data() + start),
                                    static_cast<std::size_t>(zero - start), page);
        if (zero < bytes.size()) text += QChar(u'\0');
        start = zero + 1;
    }
    return text;
}

} // namespace

CsvEncoding::Decoded CsvEncoding::decode(QByteArrayView bytes, Encoding wanted,
                                         CodePage editionPage) {
    Decoded decoded;
    decoded.byteOrderMark = bytes.startsWith(QByteArrayView(byteOrderMark, 3));
    if (wanted == Encoding::automatic) {
        decoded.codePageLine = decoded.byteOrderMark ? 0 : firstLineNotUtf8(bytes);
        wanted = decoded.codePageLine == 0 ? Encoding::utf8 : of(editionPage);
        if (wanted != Encoding::utf8) decoded.utf8Line = firstLineWithUtf8(bytes);
        if (decoded.utf8Line == 0) decoded.codePageLine = 0;
    }
    decoded.used = wanted;
    if (wanted == Encoding::utf8) {
        const QByteArrayView body = decoded.byteOrderMark ? bytes.sliced(3) : bytes;
        decoded.notUtf8Line = firstLineNotUtf8(body);
        if (decoded.notUtf8Line == 0) decoded.text = QString::fromUtf8(body);
        return decoded;
    }
    // A mark read as code-page letters would make the first column's name
    // unknown; it says nothing else once the user chose the code page.
    const QByteArrayView body = decoded.byteOrderMark ? bytes.sliced(3) : bytes;
    decoded.text = fromCodePage(body, wanted == Encoding::windows1250 ? CodePage::windows1250
                                                                      : CodePage::windows1252);
    return decoded;
}

QString CsvEncoding::name(Encoding encoding) {
    switch (encoding) {
    case Encoding::windows1250:
        return QStringLiteral("Windows-1250");
    case Encoding::windows1252:
        return QStringLiteral("Windows-1252");
    case Encoding::utf8:
    case Encoding::automatic:
        break;
    }
    return QStringLiteral("UTF-8");
}

bool CsvEncoding::fromOptionName(const QString& option, Encoding& encoding) {
    static const struct {
        const char* name;
        Encoding encoding;
    } names[] = {{"auto", Encoding::automatic},
                 {"utf-8", Encoding::utf8},
                 {"utf8", Encoding::utf8},
                 {"cp1250", Encoding::windows1250},
                 {"windows-1250", Encoding::windows1250},
                 {"cp1252", Encoding::windows1252},
                 {"windows-1252", Encoding::windows1252}};
    for (const auto& n : names) {
        if (option.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            encoding = n.encoding;
            return true;
        }
    }
    return false;
}

CsvEncoding::Encoding CsvEncoding::of(CodePage page) {
    return page == CodePage::windows1250 ? Encoding::windows1250 : Encoding::windows1252;
}
