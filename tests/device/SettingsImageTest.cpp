// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/SettingsImage.h"
#include "QtPrinting.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each block starts with a byte of its own and ends with another, so a block
// out of place shows.
std::unique_ptr<SettingsImage> markedImage(const Edition& chosen) {
    // Takes the edition from the caller, because it decides how long the configuration block is
    // and so where the blocks after it start.
    auto image = std::make_unique<SettingsImage>(chosen);
    image->configuration.setText(ConfigurationBlock::userName, QStringLiteral("C"),
                                 chosen.codePage);
    // This option is the last byte of the configuration block: masterNumber in an edition that has
    // one, gprs in the other. The layout test looks for 0xC1 just before the number list, at
    // offset 199 for Czech and 197 for English.
    image->configuration.setByte(
        chosen.hasMasterNumber ? ConfigurationBlock::masterNumber : ConfigurationBlock::gprs, 0xC1);
    image->numberList.setNumber(0, QStringLiteral("N"), chosen.codePage);
    // The flags lie after the numbers, so those of the last slot are the final byte of the number
    // list.
    image->numberList.setFlags(NumberListBlock::slotCount - 1, 0xF1);
    image->server.putUserId(QStringLiteral("S"), chosen.codePage);
    image->server.bytes[ServerBlock::size - 1] = 0x51;
    // Column 0 of day 0 opens the week program with its hour. 0x57 is no real hour; it only has to
    // be easy to recognise.
    image->weekProgram.setTime(0, 0, 0x57, 0);
    // The fourth day mask is the last byte of the week program and so of the whole image.
    image->weekProgram.setDayMask(3, 0x7E);
    return image;
}

} // namespace

// The offsets are running sums of the block sizes. For Czech 200 + 34816 = 35016, + 128 = 35144, +
// 60 = 35204. The English configuration block is two bytes shorter, which moves everything behind
// it down by two.
TEST(SettingsImage, BlocksLieOneAfterAnotherAsTheSettingsFileHasThem) {
    const struct {
        const Edition& chosen;
        std::size_t size, numberList, server, weekProgram;
    } cases[] = {
        {Edition::czech(), 35204, 200, 35016, 35144},
        {Edition::english(), 35202, 198, 35014, 35142},
    };
    for (const auto& c : cases) {
        const auto image = markedImage(c.chosen);
        EXPECT_EQ(image->size(), c.size);
        EXPECT_EQ(SettingsImage::sizeFor(c.chosen), c.size);
        const QByteArray file = image->bytes();
        // A failed assertion ends the test here, before at() indexes into a file that is too
        // short.
        ASSERT_EQ(static_cast<std::size_t>(file.size()), c.size);
        // QByteArray holds char, which may be signed; without the cast 0xC1 would compare as a
        // negative number.
        const auto at = [&](std::size_t offset) { return static_cast<uint8_t>(file[offset]); };
        EXPECT_EQ(at(0), 'C');
        EXPECT_EQ(at(c.numberList - 1), 0xC1);
        EXPECT_EQ(at(c.numberList), 'N');
        EXPECT_EQ(at(c.server - 1), 0xF1);
        EXPECT_EQ(at(c.server), 'S');
        EXPECT_EQ(at(c.weekProgram - 1), 0x51);
        EXPECT_EQ(at(c.weekProgram), 0x57);
        EXPECT_EQ(at(c.size - 1), 0x7E);

        // A fresh image that takes these bytes has to give the same ones back, so take() and
        // bytes() agree on the layout.
        SettingsImage back(c.chosen);
        ASSERT_TRUE(back.take(file));
        EXPECT_EQ(back.bytes(), file);
    }
}

// Both take() and readFile() have to turn down a wrong size before they touch the image. The
// editions' files differ by two bytes, so each is a wrong size for the other.
TEST(SettingsImage, AFileOfAnotherSizeChangesNothing) {
    const auto czechFile = markedImage(Edition::czech())->bytes();
    const auto englishFile = markedImage(Edition::english())->bytes();
    const struct {
        const char* name;
        const Edition& chosen;
        QByteArray file;
    } cases[] = {
        {"one byte short", Edition::czech(), czechFile.first(czechFile.size() - 1)},
        {"one byte more", Edition::czech(), czechFile + '\0'},
        {"English file, Czech edition", Edition::czech(), englishFile},
        {"Czech file, English edition", Edition::english(), czechFile},
        {"empty", Edition::english(), QByteArray()},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SettingsImage image(c.chosen);
        const QByteArray before = image.bytes();
        EXPECT_FALSE(image.take(c.file)) << c.name;
        EXPECT_EQ(image.bytes(), before) << c.name;

        // Every case uses the same path. Opening with WriteOnly empties the file first, so a
        // shorter case keeps no tail of a longer one.
        const QString path = folder.filePath(QStringLiteral("wrong.cfg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        // Closing flushes the bytes to disk; readFile() opens the path on its own and might
        // otherwise see fewer.
        file.close();
        EXPECT_EQ(image.readFile(path), SettingsImage::ReadResult::wrongSize) << c.name;
        EXPECT_EQ(image.bytes(), before) << c.name;
    }
    // A file that is not there gives a result of its own, apart from a file of the wrong size.
    SettingsImage image(Edition::czech());
    EXPECT_EQ(image.readFile(folder.filePath(QStringLiteral("none.cfg"))),
              SettingsImage::ReadResult::unreadable);
}

TEST(SettingsImage, WrittenFileReadsBackAndReplacesAnEarlierOne) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("unit.cfg"));
    // Czech goes first because its file is longer, 35204 bytes against 35202. If writing left the
    // old tail in place, the English read would find two bytes too many.
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        const auto image = markedImage(*chosen);
        ASSERT_TRUE(image->writeFile(path));
        SettingsImage back(*chosen);
        ASSERT_EQ(back.readFile(path), SettingsImage::ReadResult::read);
        EXPECT_EQ(back.bytes(), image->bytes());
    }
    // A file that cannot be written is reported.
    const auto image = markedImage(Edition::czech());
    // The folder "missing" does not exist, and writeFile() is expected to fail rather than create
    // it.
    EXPECT_FALSE(image->writeFile(folder.filePath(QStringLiteral("missing/unit.cfg"))));
    // The second image replaced the first.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), markedImage(Edition::english())->bytes());
}
