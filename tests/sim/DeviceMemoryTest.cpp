// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/DeviceMemory.h"
#include "SimTestSupport.h"
#include "sim/DeviceEdition.h"
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace simtest;

namespace {

// Checks the simulated device's 64 KiB memory: a round trip through a file, files and accesses of
// the wrong size, and what the Czech and English images hold. The first tests work on DeviceMemory
// directly; the later ones build an edition's image and walk it by address. No state passes
// between tests: each builds its own memory, and files go into a TempFolder. writeFile makes the
// files of the wrong size, and le16 reads the history header.
void writeFile(const std::string& path, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (std::size_t i = 0; i < size; ++i)
        std::fputc(0x5A, file);
    std::fclose(file);
}

// The low byte comes first: 0x34 followed by 0x92 gives 0x9234. The shift binds tighter than the
// or, so only the second byte moves up.
uint16_t le16(const DeviceMemory& memory, uint32_t address) {
    return uint16_t(memory.at(address) | memory.at(address + 1) << 8);
}

} // namespace

TEST(DeviceMemory, savedImageLoadsBackWhole) {
    TempFolder folder;
    DeviceMemory memory = DeviceMemory::initialContents();
    // The marks go into the last two addresses, so a save or load that stops short of the end
    // shows up in the comparison.
    const uint8_t last[2] = {0x12, 0x34};
    memory.write(0xFFFE, last, 2);
    std::string error;
    ASSERT_TRUE(memory.save(folder.file("image.bin"), error)) << error;
    DeviceMemory loaded;
    ASSERT_TRUE(loaded.load(folder.file("image.bin"), error)) << error;
    EXPECT_EQ(loaded.bytes(), memory.bytes());
}

TEST(DeviceMemory, failedLoadOrSaveKeepsWhatWasThere) {
    TempFolder folder;
    const DeviceMemory original = DeviceMemory::initialContents();
    struct Case {
        const char* name;
        std::size_t fileSize; // 0: no file at all
    };
    // 65537 is one byte more than the memory holds. A loader that reads 65536 bytes and never
    // looks for more would wrongly accept that file.
    for (const Case& c : {Case{"missing", 0}, Case{"short", 100}, Case{"long", 65537}}) {
        const std::string path = folder.file(c.name);
        if (c.fileSize > 0) writeFile(path, c.fileSize);
        // Each case starts from a new copy, so damage done by one failed load cannot carry over
        // into the next case.
        DeviceMemory memory = original;
        std::string error;
        EXPECT_FALSE(memory.load(path, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(memory.bytes(), original.bytes()) << c.name;
    }
    std::string error;
    // The parent folders do not exist, so the file cannot be created and the save has to report
    // it.
    EXPECT_FALSE(original.save(folder.file("no/such/folder/image.bin"), error));
    EXPECT_FALSE(error.empty());
}

TEST(DeviceMemory, accessesPastTheEndAreCut) {
    DeviceMemory memory;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // Only 0xFFFE and 0xFFFF are left, so bytes 1 and 2 are stored and 3 and 4 are dropped; the
    // result is the count stored.
    EXPECT_EQ(memory.write(0xFFFE, bytes, 4), 2u);
    // An address past the end stores nothing and does not wrap round to address 0.
    EXPECT_EQ(memory.write(0x10000, bytes, 4), 0u);
    uint8_t out[4] = {};
    // Three bytes remain from 0xFFFD. out[0] is the byte before the earlier write, so the written
    // 1 and 2 arrive in out[1] and out[2].
    EXPECT_EQ(memory.read(0xFFFD, 4, out), 3u);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 2);
}

// Both units, the Czech and the English one.
class UnitContents : public testing::TestWithParam<DeviceEdition> {};
INSTANTIATE_TEST_SUITE_P(DeviceMemory, UnitContents,
                         testing::Values(DeviceEdition::czech, DeviceEdition::english),
                         [](const auto& info) {
                             // The result becomes part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores and needs each name to
                             // be unique.
                             return info.param == DeviceEdition::czech ? "czech" : "english";
                         });

TEST_P(UnitContents, holdPasswordAndZeroEndedTexts) {
    const DeviceMemory memory = DeviceEditions::memory(GetParam());
    // The explicit length of 5 brings the ending zero into the comparison; without it the string
    // would stop after the four digits.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memory.bytes()[0x80]), 5),
              std::string("0958\0", 5));
    // Every text slot ends inside its field, as the pages expect.
    struct Slot {
        uint32_t address;
        std::size_t size;
    };
    for (const Slot slot : {Slot{0x190, 128}, Slot{0x400, 64}, Slot{0x440, 64}, Slot{0x480, 64},
                            Slot{0x800, 16}, Slot{0xA000, 64}, Slot{0xA040, 64}}) {
        bool ended = false;
        // A slot of nothing but zeros would count as ended, so the first byte is checked
        // separately for being text.
        bool hasText = memory.at(slot.address) != 0;
        // The search stays within the field: a text that fills all of it leaves ended false, even
        // if a zero follows in the next field.
        for (std::size_t i = 0; i < slot.size && !ended; ++i)
            ended = memory.at(slot.address + i) == 0;
        EXPECT_TRUE(ended && hasText) << std::hex << slot.address;
    }
}

// The history ring has wrapped: read from the write position round to it
// again, the records are in time order, with known events and numbers in
// packed decimal ended by 0xF.
TEST_P(UnitContents, historyIsAWrappedRingInTimeOrder) {
    const DeviceMemory memory = DeviceEditions::memory(GetParam());
    const uint16_t header = le16(memory, MemoryMap::history);
    ASSERT_TRUE(header & MemoryMap::historyWrapFlag);
    // The low 15 bits are the write position, a byte offset into the ring. Records are 16 bytes
    // long, hence the check for a multiple of 16.
    const uint16_t position = header & 0x7FFF;
    ASSERT_LT(position, 0x3000);
    ASSERT_EQ(position % 16, 0);
    // At position 0 the walk would begin at slot 0 and never cross the end of the ring, so the
    // wrap would go untested.
    ASSERT_NE(position, 0);
    uint64_t previous = 0;
    for (std::size_t k = 0; k < MemoryMap::historyRecordCount; ++k) {
        // The slot at the write position is the next to be overwritten and so the oldest. Position
        // 0x20 starts the walk at slot 2 and ends it at slot 1.
        const std::size_t slot = (position / 16 + k) % MemoryMap::historyRecordCount;
        const uint32_t at = MemoryMap::historyRecords + uint32_t(slot * 16);
        uint64_t stamp = 0;
        // Folding the six bytes in base 100 makes the first the most significant: 24, 3, 5, 14, 5,
        // 9 becomes 240305140509, so stamps compare as plain numbers.
        for (int f = 0; f < 6; ++f)
            stamp = stamp * 100 + memory.at(at + f);
        EXPECT_GT(stamp, previous) << "record " << slot;
        previous = stamp;
        EXPECT_GE(memory.at(at + 6), 1);
        EXPECT_LE(memory.at(at + 6), 7);
        bool ended = false;
        int digits = 0;
        for (int half = 0; half < 16; ++half) {
            // Eight bytes from offset 8 hold 16 digits, high half first: 0x60 gives 6, then 0.
            const uint8_t byte = memory.at(at + 8 + half / 2);
            const uint8_t nibble = half % 2 == 0 ? byte >> 4 : byte & 0x0F;
            // After the first 0xF the rest must be filler too. Nine digits therefore leave seven
            // halves of 0xF.
            if (ended) {
                EXPECT_EQ(nibble, 0x0F) << "record " << slot;
            } else if (nibble == 0x0F) {
                ended = true;
            } else {
                EXPECT_LE(nibble, 9) << "record " << slot;
                ++digits;
            }
        }
        EXPECT_GE(digits, 9) << "record " << slot;
    }
}

// The English unit's texts read as plain English through its code page:
// printable ASCII only, so no byte that either code page would show as a
// Czech (or any accented) letter. Its block of 198 bytes has no option bytes after
// it, and no number is a master number.
TEST(EnglishUnit, textsAreCleanWindows1252English) {
    const DeviceMemory memory = DeviceMemory::englishContents();
    struct Field {
        const char* name;
        uint32_t address;
        std::size_t size;
    };
    std::vector<Field> fields = {
        {"user name", 0x400, 64},        {"output 1", 0x440, 64},     {"output 2", 0x480, 64},
        {"production info", 0x190, 128}, {"server IMEI", 0xA000, 64}, {"server host", 0xA040, 64},
    };
    for (uint32_t slot = 0; slot < 5; ++slot)
        fields.push_back({"number", 0x800 + 16 * slot, 16});
    for (const Field& field : fields) {
        // The whole field is passed in, so the conversion has to stop at the ending zero: a zero
        // character would fail the range check below.
        const QString text =
            Codec::fromCodePage(&memory.bytes()[field.address], field.size, CodePage::windows1252);
        EXPECT_FALSE(text.isEmpty()) << field.name;
        for (const QChar c : text)
            EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7F)
                << field.name << ": " << text.toStdString();
        // The same bytes through the Czech code page are the same text: no
        // Czech letter hides in them.
        EXPECT_EQ(
            Codec::fromCodePage(&memory.bytes()[field.address], field.size, CodePage::windows1250),
            text)
            << field.name;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memory.bytes()[0x400])),
              "Garden cabin Smith");
    // Offsets 196 and 197 are the last two bytes of the 198-byte block; the two after it must be
    // zero.
    EXPECT_EQ(memory.at(0x400 + 196), 3);
    EXPECT_EQ(memory.at(0x400 + 197), 1);
    EXPECT_EQ(memory.at(0x400 + 198), 0);
    EXPECT_EQ(memory.at(0x400 + 199), 0);
    for (uint32_t slot = 0; slot < MemoryMap::numberSlots; ++slot)
        EXPECT_EQ(memory.at(MemoryMap::numberFlags + slot) & 0x08, 0) << slot;
}

TEST(EnglishUnit, textRepliesAreEnglish) {
    const DeviceTexts texts = DeviceEditions::texts(DeviceEdition::english);
    const DeviceTexts czech = DeviceEditions::texts(DeviceEdition::czech);
    EXPECT_EQ(texts.firmware, "Dornak-21-05-12 EN");
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // the 12 of the amount would become part of the escape.
    EXPECT_EQ(texts.creditAnswer, "Your balance is \xA3"
                                  "12.50. Valid until 31/12/2025.");
    EXPECT_EQ(Codec::fromCodePage(reinterpret_cast<const uint8_t*>(texts.creditAnswer.data()),
                                  texts.creditAnswer.size(), CodePage::windows1252),
              QStringLiteral("Your balance is \u00A312.50. Valid until 31/12/2025."));
    EXPECT_NE(texts.creditRefusal, czech.creditRefusal);
    EXPECT_NE(texts.imei, czech.imei);
    EXPECT_EQ(DeviceEditions::named("en"), DeviceEdition::english);
    EXPECT_EQ(DeviceEditions::named("cz"), DeviceEdition::czech);
    // Edition names match by exact case, and an unknown one gives an empty optional instead of a
    // default edition.
    EXPECT_FALSE(DeviceEditions::named("EN").has_value());
}
