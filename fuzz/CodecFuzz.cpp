// SPDX-License-Identifier: GPL-3.0-or-later
// The 8-bit codec of both code pages, both ways.
//
// Input: bit 0 of the first byte chooses the code page (set: Windows-1252,
// else Windows-1250); the rest is read once as 8-bit text and once as
// UTF-16 code units (low byte first).
//
// Checked: decoding stops at the first zero byte or the count and gives one
// character a byte; decoded text encodes back to its bytes, but for bytes
// the code page leaves undefined, which come back as '?'; encoding gives one
// byte a character (a surrogate pair is one character) and each byte other
// than '?' decodes back to its character; the low bytes are one a code unit.
#include "FuzzCheck.h"
#include "platform/Codec.h"

#include <QString>
#include <cstring>

namespace {

constexpr char16_t undefined = 0xFFFD;

void checkDecoding(const uint8_t* bytes, std::size_t size, CodePage page) {
    const QString text = Codec::fromCodePage(bytes, size, page);
    const auto end = static_cast<std::size_t>(std::find(bytes, bytes + size, uint8_t{0}) - bytes);
    fuzzCheck(static_cast<std::size_t>(text.size()) == end, "one character a byte up to the zero");
    const std::string back = Codec::toCodePage(text, page);
    fuzzCheck(back.size() == end, "one byte a character");
    for (std::size_t i = 0; i < end; ++i) {
        const bool defined = text.at(static_cast<qsizetype>(i)).unicode() != undefined;
        fuzzCheck(static_cast<uint8_t>(back[i]) == (defined ? bytes[i] : uint8_t{'?'}),
                  "decoded text encodes back to its bytes");
        if (bytes[i] < 0x80)
            fuzzCheck(text.at(static_cast<qsizetype>(i)).unicode() == bytes[i], "ASCII as it is");
    }
}

void checkEncoding(const uint8_t* bytes, std::size_t size, CodePage page) {
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8))));
    const std::string encoded = Codec::toCodePage(text, page);
    const std::string low = Codec::lowBytes(text);
    fuzzCheck(low.size() == static_cast<std::size_t>(text.size()), "one low byte a code unit");
    std::size_t out = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++out) {
        fuzzCheck(out < encoded.size(), "a byte for every character");
        fuzzCheck(static_cast<uint8_t>(low[static_cast<std::size_t>(i)]) ==
                      (text.at(i).unicode() & 0xFF),
                  "the low byte of each unit");
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char byte = encoded[out];
        if (pair) {
            fuzzCheck(byte == '?', "a character beyond the basic plane is '?'");
            ++i;
            continue;
        }
        if (byte == '?') continue;
        const auto value = static_cast<uint8_t>(byte);
        // The zero character stays a zero byte, which ends a decoded text.
        if (value == 0) {
            fuzzCheck(text.at(i).unicode() == 0, "only the zero character is a zero byte");
            continue;
        }
        fuzzCheck(Codec::fromCodePage(&value, 1, page) == QString(text.at(i)),
                  "an encoded character decodes back");
    }
    fuzzCheck(out == encoded.size(), "no byte beyond the characters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const CodePage page = (data[0] & 1) ? CodePage::windows1252 : CodePage::windows1250;
    checkDecoding(data + 1, size - 1, page);
    checkEncoding(data + 1, size - 1, page);
    return 0;
}
