// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Codec.h"

#include <gtest/gtest.h>

namespace {
// One character as UTF-8 and the single byte it must have in the code page under test.
struct Letter {
    const char* utf8;
    uint8_t byte;
};

QString decode(uint8_t byte, CodePage page) {
    return Codec::fromCodePage(&byte, 1, page);
}

// Checks both directions against the fixed byte, so two errors that cancel each other out in a
// round trip still fail.
void expectRoundTrip(const Letter& letter, CodePage page) {
    const QString text = QString::fromUtf8(letter.utf8);
    EXPECT_EQ(Codec::toCodePage(text, page), std::string(1, char(letter.byte))) << letter.utf8;
    EXPECT_EQ(decode(letter.byte, page), text) << letter.utf8;
}
} // namespace

TEST(Codec, CzechLettersRoundTripInWindows1250) {
    const Letter letters[] = {
        {"č", 0xE8}, {"ř", 0xF8}, {"š", 0x9A}, {"ž", 0x9E}, {"ů", 0xF9}, {"ě", 0xEC}, {"ť", 0x9D},
        {"ď", 0xEF}, {"ň", 0xF2}, {"á", 0xE1}, {"é", 0xE9}, {"í", 0xED}, {"ó", 0xF3}, {"ú", 0xFA},
        {"ý", 0xFD}, {"Č", 0xC8}, {"Ř", 0xD8}, {"Š", 0x8A}, {"Ž", 0x8E}, {"Ů", 0xD9}, {"Ě", 0xCC},
        {"Ť", 0x8D}, {"Ď", 0xCF}, {"Ň", 0xD2}, {"Á", 0xC1}, {"Ý", 0xDD}, {"€", 0x80},
    };
    for (const Letter& letter : letters)
        expectRoundTrip(letter, CodePage::windows1250);
}

TEST(Codec, LatinLettersRoundTripInWindows1252) {
    // Œ, ™, Ÿ and € lie in 0x80 to 0x9F, where Latin-1 has control characters, so a plain Latin-1
    // conversion would fail here.
    const Letter letters[] = {
        {"é", 0xE9}, {"ü", 0xFC}, {"ñ", 0xF1}, {"ß", 0xDF}, {"À", 0xC0}, {"ÿ", 0xFF},
        {"°", 0xB0}, {"Œ", 0x8C}, {"™", 0x99}, {"Ÿ", 0x9F}, {"€", 0x80},
    };
    for (const Letter& letter : letters)
        expectRoundTrip(letter, CodePage::windows1252);
}

// Every defined byte of a code page decodes to a character that encodes back
// to it, so no two bytes share a character; the undefined bytes decode to the
// replacement character, which encodes to nothing of theirs.
TEST(Codec, EveryDefinedByteRoundTripsAndUndefinedBytesAreNeverProduced) {
    struct Case {
        CodePage page;
        // In ascending order, because the test compares it with a list filled while counting
        // upwards.
        std::vector<int> undefinedBytes;
    };
    const Case cases[] = {
        {CodePage::windows1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
        {CodePage::windows1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    };
    for (const Case& c : cases) {
        std::vector<int> undefinedSeen;
        // Starts at 0x01 because a zero byte ends the decoding and would give an empty text.
        for (int byte = 0x01; byte <= 0xFF; ++byte) {
            const QString text = decode(uint8_t(byte), c.page);
            // An assertion that ends the test, since at(0) below needs a character to be there.
            ASSERT_EQ(text.size(), 1) << byte;
            if (text.at(0) == QChar::ReplacementCharacter) {
                undefinedSeen.push_back(byte);
                // An undefined byte has no way back: its replacement character encodes to '?', as
                // checked after the loop.
                continue;
            }
            EXPECT_EQ(Codec::toCodePage(text, c.page), std::string(1, char(byte))) << byte;
        }
        // Comparing whole lists catches both a defined byte that failed to decode and an undefined
        // one that was given a character.
        EXPECT_EQ(undefinedSeen, c.undefinedBytes);
        EXPECT_EQ(Codec::toCodePage(QString(QChar::ReplacementCharacter), c.page), "?");
    }
}

TEST(Codec, CharactersTheCodePageCannotHoldBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        CodePage page;
        const char* expected;
    };
    // Letters the page does hold pass unchanged: in "čas" only č is missing from windows1252,
    // which gives "?as". U+0081 must not slip through as byte 0x81, which that page leaves
    // undefined. The emoji takes two UTF-16 units in the QString but must still give a single '?'.
    const Case cases[] = {
        {"čas", CodePage::windows1252, "?as"},    {"ñu", CodePage::windows1250, "?u"},
        {"Ω", CodePage::windows1250, "?"},        {"Ω", CodePage::windows1252, "?"},
        {"\xC2\x81", CodePage::windows1252, "?"}, // U+0081, a C1 control
        {"a😀b", CodePage::windows1250, "a?b"},    // one character, one '?'
    };
    for (const Case& c : cases)
        EXPECT_EQ(Codec::toCodePage(QString::fromUtf8(c.utf8), c.page), c.expected) << c.utf8;
}

TEST(Codec, SentenceRoundTripsInWindows1250) {
    const QString sentence = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy");
    const std::string bytes = Codec::toCodePage(sentence, CodePage::windows1250);
    // Each character of the sentence is one UTF-16 unit and one byte, so the two sizes agree; a
    // dropped or doubled letter would show here.
    ASSERT_EQ(bytes.size(), std::size_t(sentence.size()));
    // The sentence has no question mark of its own, so one in the bytes would stand for a letter
    // that was lost.
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    EXPECT_EQ(Codec::fromCodePage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  CodePage::windows1250),
              sentence);
}

TEST(Codec, DecodingStopsAtTheFirstZeroByteOrAtMaxCount) {
    const uint8_t bytes[] = {'a', 0xE8, 'b', 0, 'c', 'd'};
    struct Case {
        std::size_t maxCount;
        const char* expected;
    };
    // The zero byte is at index 3. A count of 6 stops there, 3 ends just before it, 2 cuts the
    // text after č, and 0 reads nothing.
    const Case cases[] = {{6, "ačb"}, {3, "ačb"}, {2, "ač"}, {0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Codec::fromCodePage(bytes, c.maxCount, CodePage::windows1250),
                  QString::fromUtf8(c.expected))
            << c.maxCount;
    }
    // A null pointer gives an empty text even with a count of 8.
    EXPECT_TRUE(Codec::fromCodePage(nullptr, 8, CodePage::windows1250).isEmpty());
}

// No code page takes part: € gives 0xAC, the low half of 0x20AC, and not the 0x80 it has in
// windows1250, while ASCII digits come out as they are.
TEST(Codec, LowBytesKeepTheLowEightBitsOfEachUnit) {
    EXPECT_EQ(Codec::lowBytes(QStringLiteral("0958")), "0958");
    // U+010D 'č' -> 0x0D, U+00E9 'é' -> 0xE9, U+20AC '€' -> 0xAC
    EXPECT_EQ(Codec::lowBytes(QString::fromUtf8("čé€")), std::string("\x0D\xE9\xAC"));
}
