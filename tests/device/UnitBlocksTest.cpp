// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/UnitBlocks.h"
#include "support/SimPort.h"
#include "support/TestLink.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A command host without a window: the password it gives and the texts shown.
struct ScriptHost : CommandHost {
    std::array<uint8_t, 4> passwordBytes() const override { return password; }
    void showStatusText(int textNumber) override { texts.push_back(textNumber); }
    void showStatusLine(const QString&) override {}
    // The simulated unit accepts this password. Tests that want a refusal put in another one
    // before the first command.
    std::array<uint8_t, 4> password{'0', '9', '5', '8'};
    std::vector<int> texts;
};

// Joins a simulated unit, a link and a command, so that UnitBlocks runs its real requests against
// memory the test can look into.
class UnitBlocksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.started());
        // Connects the link to the simulated unit; the commands of every test need this to have
        // worked.
        ASSERT_EQ(sim.open(test.link), 0);
    }
    // Reads the unit's memory straight from the model, without a request, so the expected bytes do
    // not depend on the code being tested.
    std::vector<uint8_t> unit(uint32_t address, std::size_t size) {
        return sim.model.peek(address, size);
    }
    SimPort sim{3};
    TestLink test;
    ScriptHost host;
    // Built from the host and the link, so it has to stay declared after them: members are made in
    // this order and destroyed in reverse.
    DeviceCommand command{host, test.link};
};

// Copies size bytes from a pointer; the caller must know that many are there.
template <class Bytes> std::vector<uint8_t> asVector(const Bytes& bytes, std::size_t size) {
    return {bytes, bytes + size};
}

// Pages of [start, start + size) that take memory now; start is page aligned.
std::size_t residentPages(const void* start, std::size_t size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // mincore fills one byte per page, a part page included: with pages of 4096 bytes, 5000 bytes
    // need two entries.
    std::vector<unsigned char> present((size + page - 1) / page);
    // On failure the result is more than the range has pages, so a check for zero pages fails
    // instead of passing unnoticed.
    if (mincore(const_cast<void*>(start), size, present.data()) != 0) return present.size() + 1;
    std::size_t count = 0;
    // Only the lowest bit tells whether the page is in memory; the others have no defined meaning.
    for (const unsigned char p : present)
        count += p & 1;
    return count;
}

// In the unit the blocks lie apart, at addresses of their own; in the image they follow each
// other. Each is compared with the memory it came from.
TEST_F(UnitBlocksTest, ReadsTheFourBlocksOfTheUnitIntoTheImage) {
    SettingsImage image(Edition::czech());
    const UnitBlocks::Result result = UnitBlocks::read(command, image);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(asVector(image.configuration.data(), 200), unit(0x400, 200));
    EXPECT_EQ(asVector(image.numberList.data(), 34816), unit(0x800, 34816));
    EXPECT_EQ(asVector(image.server.bytes.data(), 128), unit(0xA000, 128));
    EXPECT_EQ(asVector(image.weekProgram.bytes().data(), 60), unit(0xE100, 60));
}

TEST_F(UnitBlocksTest, WritesTheFourBlocksToTheUnit) {
    SettingsImage image(Edition::czech());
    QByteArray file(static_cast<qsizetype>(image.size()), 0);
    // Neighbouring bytes differ by 7 and the values repeat only after 256, so a block written a
    // few bytes off its place shows.
    for (qsizetype i = 0; i < file.size(); ++i)
        file[i] = static_cast<char>(i * 7 + 1);
    ASSERT_TRUE(image.take(file));
    ASSERT_TRUE(UnitBlocks::write(command, image).ok);
    const QByteArray written = image.bytes();
    std::vector<uint8_t> expected(written.begin(), written.end());
    // Strings the four pieces of unit memory together in the order of the image, to compare them
    // with its bytes in one go.
    std::vector<uint8_t> stored = unit(0x400, 200);
    for (auto [address, size] : {std::pair{0x800u, 34816u}, {0xA000u, 128u}, {0xE100u, 60u}}) {
        const auto part = unit(address, size);
        stored.insert(stored.end(), part.begin(), part.end());
    }
    EXPECT_EQ(stored, expected);
}

TEST_F(UnitBlocksTest, ARefusedReadNamesTheBlockAndLeavesTheImage) {
    // The unit refuses this password. The configuration is asked for first, so it is the block
    // named as failed.
    host.password = {'1', '1', '1', '1'};
    SettingsImage image(Edition::czech());
    const QByteArray before = image.bytes();
    const UnitBlocks::Result result = UnitBlocks::read(command, image);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.failed, UnitBlocks::Block::configuration);
    EXPECT_EQ(image.bytes(), before);
    EXPECT_EQ(sim.model.requestCount(), 1u) << "the first refusal ends the run";
    EXPECT_EQ(UnitBlocks::name(Edition::czech(), result.failed), QStringLiteral("konfigurace"));
}

// A backup's blocks go straight into the file's bytes: the same bytes as the
// image would give, and no copy of them stays in the transfer buffer, so that
// a unit holds the blocks once however large they are.
TEST_F(UnitBlocksTest, ReadsTheFourBlocksIntoTheFileBytesAndGivesBackTheTransferBuffer) {
    SettingsImage image(Edition::czech());
    ASSERT_TRUE(UnitBlocks::read(command, image).ok);
    const QByteArray expected = image.bytes();
    // An ordinary read leaves pages of the buffer in memory. Without this check, finding none
    // after readFile() could just mean that the count does not work.
    ASSERT_GT(residentPages(test.link.transferBuffer(), TransferBuffer::size), 0u);

    UnitBlocks::FileBytes file;
    const UnitBlocks::Result result = UnitBlocks::readFile(command, file);
    ASSERT_TRUE(result.ok);
    // The file's array may be larger than the image; only the first 35204 bytes belong to the
    // Czech settings.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(file.data()), expected.size()), expected);
    EXPECT_EQ(residentPages(test.link.transferBuffer(), TransferBuffer::size), 0u);
    // Whatever lies behind the settings has to be zero, with no leftovers of the transfer.
    EXPECT_TRUE(std::all_of(file.begin() + expected.size(), file.end(),
                            [](uint8_t byte) { return byte == 0; }));
}

TEST_F(UnitBlocksTest, ARefusedReadIntoTheFileBytesNamesTheBlock) {
    host.password = {'1', '1', '1', '1'};
    UnitBlocks::FileBytes file;
    const UnitBlocks::Result result = UnitBlocks::readFile(command, file);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.failed, UnitBlocks::Block::configuration);
    EXPECT_EQ(sim.model.requestCount(), 1u) << "the first refusal ends the run";
}

TEST_F(UnitBlocksTest, ReadsTheImei) {
    // Only the first 15 characters count, the length of an IMEI.
    EXPECT_EQ(UnitBlocks::readImei(command), QString::fromStdString(DeviceTexts{}.imei).left(15));
    host.password = {'1', '1', '1', '1'};
    // readImei() has no result to carry a refusal; an empty text stands for it.
    EXPECT_TRUE(UnitBlocks::readImei(command).isEmpty());
}

} // namespace
