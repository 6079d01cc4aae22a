// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ConfigurationBlock.h"
#include "device/NumberListBlock.h"

#include <QString>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Checks the byte layout of ConfigurationBlock and NumberListBlock, and how a typed closure time
// becomes a 16-bit number. Most tests load a block with take(), change it through its setters and
// then compare the raw bytes at written-out offsets as well as what the getters return. Blocks are
// often loaded with a filler such as 0x55 first, so that a byte changed by mistake shows up.
constexpr CodePage czech = CodePage::windows1250;

// Copies the bytes into a vector, which EXPECT_EQ can compare and print. The range is not checked,
// so offset plus count must stay within the block.
std::vector<uint8_t> bytesAt(const uint8_t* block, std::size_t offset, std::size_t count) {
    return {block + offset, block + offset + count};
}
} // namespace

TEST(ConfigurationBlock, TextFieldsKeepAtMost63CharactersAndTheBytesAfterTheirEnd) {
    const struct {
        QString typed;
        QString stored;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Čerpadlo ž"), QStringLiteral("Čerpadlo ž")},
        {QString(63, u'a'), QString(63, u'a')},
        {QString(64, u'b'), QString(63, u'b')},
        {QString(70, u'ř'), QString(63, u'ř')},
    };
    for (BlockField field : {ConfigurationBlock::userName, ConfigurationBlock::outputName[0],
                             ConfigurationBlock::outputName[1]}) {
        for (const auto& c : cases) {
            // The filler is not zero, so both a missing end byte and a needlessly cleared rest of
            // the slot are noticed.
            std::array<uint8_t, ConfigurationBlock::fullSize> earlier;
            earlier.fill(0x55);
            ConfigurationBlock block;
            block.take(earlier.data());
            block.setText(field, c.typed, czech);
            EXPECT_EQ(block.text(field, czech), c.stored);
            // The character count serves as a byte count because windows-1250 has one byte for
            // each character: "Čerpadlo ž" takes 10 bytes and its zero byte lies at offset 10 of
            // the field.
            const std::size_t end = field.offset + static_cast<std::size_t>(c.stored.size());
            EXPECT_EQ(block.data()[end], 0);
            // Everything after the zero byte, in the slot and beyond, as it was.
            for (std::size_t i = end + 1; i < ConfigurationBlock::fullSize; ++i)
                ASSERT_EQ(block.data()[i], 0x55) << "offset " << i;
        }
    }
}

TEST(ConfigurationBlock, CzechLettersTakeOneByteOfTheCodePage) {
    ConfigurationBlock block;
    block.setText(ConfigurationBlock::userName, QStringLiteral("Řež"), czech);
    // Ř is 0xD8 and ž is 0x9E in windows-1250. In UTF-8 each would take two bytes.
    EXPECT_EQ(bytesAt(block.data(), 0, 4), (std::vector<uint8_t>{0xD8, 0x65, 0x9E, 0x00}));
}

TEST(ConfigurationBlock, NumbersAndOptionsLieWhereTheDeviceReadsThem) {
    ConfigurationBlock block;
    block.setNumber(ConfigurationBlock::closureTime[0], 0x1234);
    block.setNumber(ConfigurationBlock::closureTime[1], 65535);
    block.setByte(ConfigurationBlock::ringTime, 7);
    block.setByte(ConfigurationBlock::gprs, 1);
    block.setByte(ConfigurationBlock::unauthorisedRinging, 1);
    block.setByte(ConfigurationBlock::masterNumber, 1);
    // The two closure times lie at 192 and 194 with the low byte first, so 0x1234 is stored as 34
    // 12. The ring time follows at 196 and the three options fill 197 to 199.
    EXPECT_EQ(bytesAt(block.data(), 192, 8),
              (std::vector<uint8_t>{0x34, 0x12, 0xFF, 0xFF, 7, 1, 1, 1}));
    EXPECT_EQ(block.number(ConfigurationBlock::closureTime[0]), 0x1234);
}

TEST(ConfigurationBlock, TheEnglishBlockEndsBeforeTheRingingOptions) {
    std::array<uint8_t, ConfigurationBlock::fullSize> source;
    source.fill(1);
    // A size of 198 leaves out the last two bytes, 198 and 199. The storage behind data() still
    // reaches that far, which is why they can be inspected below.
    ConfigurationBlock block(198);
    EXPECT_EQ(block.size(), 198u);
    block.take(source.data());
    EXPECT_EQ(block.data()[197], 1);
    EXPECT_EQ(block.data()[198], 0); // not taken
    // Setting an option beyond the block's size changes nothing, and reading one gives 0.
    block.setByte(ConfigurationBlock::masterNumber, 1);
    EXPECT_EQ(block.data()[199], 0);
    EXPECT_EQ(block.byte(ConfigurationBlock::unauthorisedRinging), 0);

    std::array<uint8_t, ConfigurationBlock::fullSize> out;
    // The filler shows where copyTo() stops: the bytes after the block's size stay as the caller
    // had them.
    out.fill(0xEE);
    block.copyTo(out.data());
    EXPECT_EQ(out[197], 1);
    EXPECT_EQ(out[198], 0xEE);
}

// Only the low 16 bits are kept: 70000 - 65536 = 4464, and -1 becomes 65535. Blanks around the
// number are accepted, while text that is not wholly an integer gives 0.
TEST(ClosureTime, IsTheTypedIntegerModulo65536) {
    const struct {
        const char* typed;
        uint16_t stored;
    } cases[] = {
        {"3", 3},
        {"70000", 4464},
        {"-1", 65535},
        {"65536", 0},
        {" 12 ", 12},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"12abc", 0},
        {"-2147483648", 0},
        {"2147483647", 65535},
        {"2147483648", 0} // beyond a signed integer: no integer at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(closureTimeFromText(QString::fromLatin1(c.typed)), c.stored) << c.typed;
}

TEST(NumberListBlock, SlotsHold15CharactersAndTheFlagsFollowTheTexts) {
    std::vector<uint8_t> earlier(NumberListBlock::size, 0x55);
    NumberListBlock block;
    block.take(earlier.data());
    // Slot 5 starts at 5 * 16 = 80. Its 16 bytes hold 15 characters and the zero byte, so the
    // typed 20 digits are cut and byte 95 is zero.
    block.setNumber(5, QStringLiteral("12345678901234567890"), czech);
    EXPECT_EQ(block.number(5, czech), QStringLiteral("123456789012345"));
    EXPECT_EQ(block.data()[80 + 15], 0);

    block.setNumber(3, QStringLiteral("x"), czech);
    // Only the text and its zero byte are written. The rest of the slot keeps its earlier content.
    EXPECT_EQ(bytesAt(block.data(), 48, 3), (std::vector<uint8_t>{0x78, 0x00, 0x55}));

    block.setNumber(2047, QStringLiteral("Žena"), czech);
    EXPECT_EQ(block.number(2047, czech), QStringLiteral("Žena"));
    EXPECT_EQ(block.data()[16 * 2047], 0x8E);

    block.setFlags(2, NumberFlag::output1);
    block.setFlags(2047, 0xFF);
    // The 2048 slots of 16 bytes end at 32768, and one flag byte for each slot follows, so slot 2
    // has its flags at 32770 and slot 2047 in the block's last byte.
    EXPECT_EQ(block.data()[32770], 0x01);
    EXPECT_EQ(block.data()[NumberListBlock::size - 1], 0xFF);
    EXPECT_EQ(block.flags(2), NumberFlag::output1);
}

TEST(NumberListBlock, ASlotWithoutZeroByteEndsAfterItsSixteenthByte) {
    std::vector<uint8_t> source(NumberListBlock::size, 0);
    // Fills slots 1 and 2 completely. Reading slot 1 has to stop at the slot's end and not run on
    // into slot 2. setNumber() always leaves a zero byte, so such slots come only from taken data.
    for (std::size_t i = 16; i < 48; ++i)
        source[i] = '7';
    NumberListBlock block;
    block.take(source.data());
    EXPECT_EQ(block.number(0, czech), QString());
    EXPECT_EQ(block.number(1, czech), QString(16, u'7'));
    EXPECT_EQ(block.number(2, czech), QString(16, u'7'));
}
