#include "link/Cfin.h"
#include "link/Frame.h"
#include "link/LinkShared.h"
#include "support/RecordingPoster.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes replyFrame(uint8_t kind, uint32_t address, const Bytes& data, uint8_t status = 'a') {
    DeviceRequest r;
    r.password = {'0', '9', '5', '8'};
    r.kind = kind;
    r.address = address;
    r.length = static_cast<uint32_t>(data.size());
    r.command = status;
    Bytes out(Frame::headerSize + data.size() + 3);
    out.resize(Frame::build(r, data.empty() ? nullptr : data.data(), data.size(), out.data()));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ParserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shared.idleTicks = 0;
        shared.dataPosition = 0;
        shared.replyHeader = {};
        shared.headerBuffer = {};
        shared.transferBuffer.fill(0x55);
    }
    // Feeds the bytes; a tick gap (idle ticks) before the byte at gapAt.
    int feed(const Bytes& bytes, std::size_t gapAt = SIZE_MAX, int gapTicks = 0) {
        RecordingPoster poster;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i == gapAt) shared.idleTicks += gapTicks;
            parser.parseByte(bytes[i]);
        }
        QCoreApplication::processEvents();
        return poster.repliesDone;
    }
    LinkShared& shared = linkShared();
    Cfin parser;
};

TEST_F(ParserTest, CompletesRepliesAndDropsDamagedOnes) {
    const Bytes three = replyFrame(1, 0x400, {7, 8, 9});
    Bytes badHeaderSum = three;
    badHeaderSum[15] ^= 0xFF;
    Bytes badDataSum = three;
    badDataSum[17 + 3] ^= 0x01;
    Bytes badLineFeed = three;
    badLineFeed[16] = 0x0B;
    struct Case {
        const char* name;
        Bytes bytes;
        int completions;
    } cases[] = {
        {"plain frame", three, 1},
        {"noise before the frame", text("xyz\x01\x0A") + three, 1},
        {"bad header sum, then a good frame", badHeaderSum + three, 1},
        {"bad header sum alone", badHeaderSum, 0},
        {"bad header line feed", badLineFeed, 0},
        {"bad data sum", badDataSum, 0},
        {"length 0", replyFrame(4, 0, {}), 1},
        {"back to back", three + replyFrame(4, 0, {}) + three, 3},
        {"WRL line with 17 characters", text("WRL: 0123456789abcdefg\r\n"), 1},
        {"WRL line with 18 characters", text("WRL: 0123456789abcdefgh\r\n"), 0},
        {"WRL line, empty text", text("WRL: \r\n"), 1},
        {"other prefix dropped at its fifth character", text("WRX: hello\r\n") + three, 1},
        {"prefix is case-sensitive", text("wrl: a\r\nWrl: a\r\n"), 0},
        {"line without its line feed", text("WRL: abc\rX") + three, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        parser.resetParser();
        EXPECT_EQ(feed(c.bytes), c.completions) << c.name;
        EXPECT_EQ(parser.parserState(), 0) << c.name;
    }
}

TEST_F(ParserTest, StoresDataAtDataPositionWithTrailingZero) {
    shared.dataPosition = 100;
    ASSERT_EQ(feed(replyFrame(1, 0x400, {7, 8, 9})), 1);
    EXPECT_EQ(shared.transferBuffer[100], 7);
    EXPECT_EQ(shared.transferBuffer[102], 9);
    EXPECT_EQ(shared.transferBuffer[103], 0);
    EXPECT_EQ(shared.transferBuffer[104], 0x55);
    EXPECT_EQ(shared.dataPosition, 103u);
    EXPECT_EQ(shared.replyStatus(), 'a');
    EXPECT_EQ(shared.replyHeader.address, 0x400u);
    EXPECT_EQ(shared.replyHeader.length, 3u);
    EXPECT_EQ(shared.replyHeader.kind, 1);
}

TEST_F(ParserTest, BadDataSumKeepsTheBytesButCompletesNothing) {
    Bytes frame = replyFrame(1, 0, {1, 2});
    frame[19] ^= 0x10;
    EXPECT_EQ(feed(frame), 0);
    EXPECT_EQ(shared.transferBuffer[0], 1);
    EXPECT_EQ(shared.transferBuffer[1], 2);
}

TEST_F(ParserTest, LengthZeroStoresNothing) {
    EXPECT_EQ(feed(replyFrame(4, 0, {}, 'h')), 1);
    EXPECT_EQ(shared.transferBuffer[0], 0x55);
    EXPECT_EQ(shared.replyStatus(), 'h');
}

TEST_F(ParserTest, ThirtyIdleTicksAbandonAFrame) {
    const Bytes frame = replyFrame(1, 0, {5});
    EXPECT_EQ(feed(frame, 6, 29), 1) << "29 idle ticks keep the frame";
    SetUp();
    parser.resetParser();
    EXPECT_EQ(feed(frame, 6, 30), 0) << "30 idle ticks abandon it";
    SetUp();
    parser.resetParser();
    EXPECT_EQ(feed(frame + frame, frame.size() + 3, 30), 1)
        << "the frame after an abandoned one is still found";
}

TEST_F(ParserTest, WrlLineTakesStatusOfTheLastFrame) {
    ASSERT_EQ(feed(replyFrame(1, 0x800, {1}, 'h')), 1);
    ASSERT_EQ(feed(text("WRL: ready\r\n")), 1);
    EXPECT_EQ(shared.replyStatus(), 'h');
    EXPECT_EQ(shared.replyHeader.kind, 0x0A);
    EXPECT_EQ(shared.replyHeader.address, 0x800u);
}

TEST_F(ParserTest, DataPositionWrapsAtTheEndOfTheBuffer) {
    shared.dataPosition = 131070;
    ASSERT_EQ(feed(replyFrame(1, 0, {0x11, 0x22, 0x33})), 1);
    EXPECT_EQ(shared.transferBuffer[131070], 0x11);
    EXPECT_EQ(shared.transferBuffer[0], 0x22);
    EXPECT_EQ(shared.transferBuffer[1], 0x33);
    EXPECT_EQ(shared.transferBuffer[2], 0);
}

} // namespace
