/*
 * Checks how a ServerBlock stores the user id and the server name as zero-ended text in
 * windows-1250, and how it reads them back. One parameterized suite puts texts into a block filled
 * with a marker byte and looks at the raw bytes. The other copies raw bytes into both fields and
 * reads them as text, including fields with no zero byte. Each test builds its own block, so the
 * cases share no state.
 */
#include "pages/ServerBlock.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Stops at the first zero byte, so the block needs one at or after offset; the marker fill alone
// has none.
std::string fieldText(const ServerBlock& block, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(block.bytes.data() + offset));
}

struct PutCase {
    const char* name;
    QString text;
    std::string stored; // the field up to its zero byte
};
// GoogleTest finds this by the argument's type, so it must stay in the namespace of PutCase;
// failures then show the case's name.
void PrintTo(const PutCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerBlockPut : public ::testing::TestWithParam<PutCase> {};

// Both fields take at most 63 characters and a zero byte, leave the rest of
// the field as it was, and go through the edition's code page.
TEST_P(ServerBlockPut, EachFieldHoldsAtMost63CharactersAndAZeroByte) {
    const PutCase& c = GetParam();
    ServerBlock block;
    // The marker tells bytes that were written from bytes left alone: any value but 0xEE past the
    // zero byte means the put cleared or overran.
    block.bytes.fill(0xEE);
    block.putUserId(c.text, CodePage::windows1250);
    block.putServerName(c.text, CodePage::windows1250);
    for (std::size_t offset :
         {ServerBlock::userIdField.offset, ServerBlock::serverNameField.offset}) {
        EXPECT_EQ(fieldText(block, offset), c.stored) << offset;
        // For the eight-byte "czech" text this checks bytes 9 to 63 of the field; with 63
        // characters the zero byte is the last one and nothing is left to check.
        for (std::size_t i = offset + c.stored.size() + 1; i < offset + 64; ++i)
            EXPECT_EQ(block.bytes[i], 0xEE) << i;
    }
    EXPECT_EQ(block.serverName(CodePage::windows1250), c.text.left(63));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ServerBlockPut,
    ::testing::Values(PutCase{"empty", QString(), ""},
                      PutCase{"czech", QStringLiteral("Dorňák-č"), "Dor\xF2\xE1k-\xE8"},
                      PutCase{"sixtyThree", QString(63, QLatin1Char('a')), std::string(63, 'a')},
                      PutCase{"sixtyFour", QString(64, QLatin1Char('b')), std::string(63, 'b')},
                      PutCase{"seventy", QString(70, QLatin1Char('c')), std::string(63, 'c')}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
    const char* name;
    std::string userIdField;     // 64 bytes are taken, zero-padded
    std::string serverNameField; // likewise
    QString userId;
    QString serverName;
};
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerBlockRead : public ::testing::TestWithParam<ReadCase> {};

// A field without a zero byte runs on to the end of the block, never beyond.
TEST_P(ServerBlockRead, TextsEndAtTheirZeroByteOrTheEndOfTheBlock) {
    const ReadCase& c = GetParam();
    ServerBlock block;
    // Copies no more than the field's 64 bytes; after a shorter text the zero bytes must come from
    // the new block itself.
    std::memcpy(block.bytes.data(), c.userIdField.data(),
                std::min<std::size_t>(64, c.userIdField.size()));
    std::memcpy(block.bytes.data() + 64, c.serverNameField.data(),
                std::min<std::size_t>(64, c.serverNameField.size()));
    EXPECT_EQ(block.userId(CodePage::windows1250), c.userId);
    EXPECT_EQ(block.serverName(CodePage::windows1250), c.serverName);
}

// Different letters show where one field runs into the next: a full user id reads as 64 u's
// followed by the server name.
const std::string u64(64, 'u');
const std::string s64(64, 's');

INSTANTIATE_TEST_SUITE_P(
    Fields, ServerBlockRead,
    ::testing::Values(ReadCase{"bothEnded", "ID-1", "relay.cz", QStringLiteral("ID-1"),
                               QStringLiteral("relay.cz")},
                      ReadCase{"userIdFull", u64, "relay.cz",
                               QString::fromStdString(u64) + "relay.cz",
                               QStringLiteral("relay.cz")},
                      ReadCase{"serverNameFull", "ID-1", s64, QStringLiteral("ID-1"),
                               QString::fromStdString(s64)},
                      ReadCase{"bothFull", u64, s64, QString::fromStdString(u64 + s64),
                               QString::fromStdString(s64)},
                      ReadCase{"czech",
                               "\xC8"
                               "ern\xFD",
                               "", QStringLiteral("Černý"), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
