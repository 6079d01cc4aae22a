// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ServerBlock.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string fieldText(const ServerBlock& block, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(block.bytes.data() + offset));
}

struct PutCase {
    const char* name;
    QString text;
    std::string stored; // the field up to its zero byte
};
void PrintTo(const PutCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerBlockPut : public ::testing::TestWithParam<PutCase> {};

// Both fields take at most 63 characters and a zero byte, leave the rest of
// the field as it was, and go through the edition's code page.
TEST_P(ServerBlockPut, EachFieldHoldsAtMost63CharactersAndAZeroByte) {
    const PutCase& c = GetParam();
    ServerBlock block;
    block.bytes.fill(0xEE);
    block.putUserId(c.text, CodePage::windows1250);
    block.putServerName(c.text, CodePage::windows1250);
    for (std::size_t offset :
         {ServerBlock::userIdField.offset, ServerBlock::serverNameField.offset}) {
        EXPECT_EQ(fieldText(block, offset), c.stored) << offset;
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

} // namespace
