// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Frame.h"
#include "link/ReplyParser.h"
#include "link/TransferBuffer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds reply bytes one at a time to a ReplyParser and checks its counters and the bytes it leaves
// in a TransferBuffer. Frame::build makes the frames, with the reply's status in the place of a
// request's command. A test first says what request waits, through expect or expectNothing, and
// then feeds bytes or idle ticks. completed counts whole frames and lines whether or not they were
// awaited, while answered counts those that fit the waiting request. The counters add up over a
// parser's life, so the table tests take a new parser for each case.
Bytes replyFrame(uint8_t kind, uint32_t address, const Bytes& data, uint8_t status = 'a') {
    DeviceRequest r;
    r.password = {'0', '9', '5', '8'};
    r.kind = kind;
    r.address = address;
    r.length = static_cast<uint32_t>(data.size());
    r.command = status;
    // Room for the data, their sum and line feed, and one spare byte; resize then cuts the frame
    // to what build wrote, 17 + 3 + 2 = 22 bytes for three data bytes.
    Bytes out(Frame::headerSize + data.size() + 3);
    out.resize(Frame::build(r, data.empty() ? nullptr : data.data(), data.size(), out.data()));
    return out;
}

// A header with a valid sum that announces `length` data bytes.
Bytes headerAnnouncing(uint8_t kind, uint32_t length) {
    DeviceRequest r;
    r.kind = kind;
    // The length field comes from the request and not from the size passed to build, so the header
    // can announce bytes that never follow.
    r.length = length;
    r.command = 'a';
    Bytes out(Frame::headerSize);
    Frame::build(r, nullptr, 0, out.data());
    return out;
}

// The left operand is taken by value, so a frame such as three can be joined several times and
// stays as it was.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

DeviceRequest memoryRead(uint32_t length) {
    DeviceRequest r;
    r.kind = RequestKind::memory;
    r.command = 'r';
    r.length = length;
    return r;
}

class ParserTest : public ::testing::Test {
  protected:
    // No test data contain 0x55, so a place that still holds it was not written.
    void SetUp() override { buffer->bytes.fill(0x55); }
    // Feeds the bytes; a gap of idle ticks before the byte at gapAt.
    void feed(const Bytes& bytes, std::size_t gapAt = SIZE_MAX, int gapTicks = 0) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i == gapAt)
                for (int t = 0; t < gapTicks; ++t)
                    parser.tick();
            parser.parseByte(bytes[i]);
        }
    }
    // The answer of a request that may take up to `room` bytes at offset.
    void expectAnyUpTo(uint8_t kind, uint32_t room, std::size_t offset = 0) {
        // An expectation filled in by hand takes length as an upper limit: three bytes answer a
        // room of 50. One made by expectationFor for a memory read wants exactly the length asked
        // for.
        ReplyExpectation e;
        e.kind = kind;
        e.length = room;
        e.destination = buffer->at(offset);
        parser.expect(e);
    }
    // Declared before the parser and so destroyed after it, because an expectation's destination
    // points into this buffer.
    std::unique_ptr<TransferBuffer> buffer = std::make_unique<TransferBuffer>();
    ReplyParser parser;
};

TEST_F(ParserTest, FramesAndLinesAreRecognisedAndDamagedOnesDropped) {
    const Bytes three = replyFrame(1, 0x400, {7, 8, 9});
    Bytes badHeaderSum = three;
    // Index 15 is the header sum and 16 its line feed. The three data bytes start at 17, which
    // puts their sum at 17 + 3 = 20.
    badHeaderSum[15] ^= 0xFF;
    Bytes badDataSum = three;
    badDataSum[17 + 3] ^= 0x01;
    Bytes badLineFeed = three;
    badLineFeed[16] = 0x0B;
    struct Case {
        const char* name;
        Bytes bytes;
        uint32_t completions;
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
        ReplyParser fresh;
        for (uint8_t byte : c.bytes)
            fresh.parseByte(byte);
        EXPECT_EQ(fresh.completed(), c.completions) << c.name;
        // Refused input must also lead back to state 0, or the start of the next frame would be
        // read as the rest of the damaged one.
        EXPECT_EQ(fresh.state(), 0) << c.name;
    }
}

// The expectation's destination alone decides the place: the reply's address 0x400 is reported by
// header(), yet the data go to 100 to 102 and the closing 0 to 103. The bytes at 99 and 104 show
// that nothing spills over on either side.
TEST_F(ParserTest, DataGoToTheDestinationWithATrailingZero) {
    expectAnyUpTo(1, 50, 100);
    feed(replyFrame(1, 0x400, {7, 8, 9}));
    EXPECT_EQ(parser.answered(), 1u);
    EXPECT_EQ(buffer->bytes[99], 0x55);
    EXPECT_EQ(buffer->bytes[100], 7);
    EXPECT_EQ(buffer->bytes[102], 9);
    EXPECT_EQ(buffer->bytes[103], 0);
    EXPECT_EQ(buffer->bytes[104], 0x55);
    EXPECT_EQ(parser.status(), 'a');
    EXPECT_EQ(parser.header().address, 0x400u);
    EXPECT_EQ(parser.header().length, 3u);
    EXPECT_EQ(parser.header().kind, 1);
}

// Data are stored as they arrive, before their sum can be checked, and are not taken back. The
// buffer's content therefore counts only once answered has risen.
TEST_F(ParserTest, BadDataSumKeepsTheBytesButAnswersNothing) {
    expectAnyUpTo(1, 50);
    Bytes frame = replyFrame(1, 0, {1, 2});
    // Two data bytes at 17 and 18 put the data sum at 19; the change turns it from 0x03 into 0x13.
    frame[19] ^= 0x10;
    feed(frame);
    EXPECT_EQ(parser.answered(), 0u);
    EXPECT_EQ(buffer->bytes[0], 1);
    EXPECT_EQ(buffer->bytes[1], 2);
}

// A frame without data does not even write the closing 0, but it still answers and brings its
// status.
TEST_F(ParserTest, LengthZeroStoresNothing) {
    expectAnyUpTo(4, 50);
    feed(replyFrame(4, 0, {}, 'h'));
    EXPECT_EQ(parser.answered(), 1u);
    EXPECT_EQ(buffer->bytes[0], 0x55);
    EXPECT_EQ(parser.status(), 'h');
}

// A gap at 6 falls inside the header, after the kind byte. At 30 ticks those six bytes are
// forgotten, and the 14 that follow contain no frame start, so nothing completes; at 29 the frame
// goes on where it stopped.
TEST_F(ParserTest, ThirtyIdleTicksAbandonAFrame) {
    const Bytes frame = replyFrame(1, 0, {5});
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t gapAt;
        int ticks;
        uint32_t completions;
    } cases[] = {
        {"29 idle ticks keep the frame", frame, 6, 29, 1},
        {"30 idle ticks abandon it", frame, 6, 30, 0},
        {"the frame after an abandoned one is still found", frame + frame, frame.size() + 3, 30, 1},
        {"a year of idle ticks", frame, 6, 2'000'000, 0},
    };
    for (const Case& c : cases) {
        ReplyParser fresh;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            if (i == c.gapAt)
                for (int t = 0; t < c.ticks; ++t)
                    fresh.tick();
            fresh.parseByte(c.bytes[i]);
        }
        EXPECT_EQ(fresh.completed(), c.completions) << c.name;
        // The idle count has to stay within its limit however long the pause was, here up to
        // 2,000,000 ticks.
        EXPECT_LE(fresh.idleTicks(), ReplyParser::idleLimit) << c.name;
    }
}

// A line changes header().kind to 0x0A and nothing else checked here: status and address are still
// those of the frame before, so they say nothing about the line.
TEST_F(ParserTest, WrlLineKeepsTheStatusOfTheLastFrame) {
    feed(replyFrame(1, 0x800, {1}, 'h'));
    feed(text("WRL: ready\r\n"));
    EXPECT_EQ(parser.completed(), 2u);
    EXPECT_EQ(parser.status(), 'h');
    EXPECT_EQ(parser.header().kind, 0x0A);
    EXPECT_EQ(parser.header().address, 0x800u);
}

// A reply answers only the request it fits; the data of any other go nowhere.
TEST_F(ParserTest, OnlyAFittingReplyAnswersAndIsStored) {
    const Bytes chunk(256, 0x42);
    struct Case {
        const char* name;
        DeviceRequest request;
        Bytes reply;
        bool answers;
    } cases[] = {
        {"memory chunk of the length asked for", memoryRead(256), replyFrame(1, 0, chunk), true},
        {"firmware text while a memory chunk waits", memoryRead(256),
         replyFrame(4, 0, text("FW 1.0")), false},
        {"memory reply shorter than the chunk", memoryRead(256), replyFrame(1, 0, Bytes(200, 0x42)),
         false},
        {"memory reply longer than the chunk", memoryRead(256), replyFrame(1, 0, Bytes(300, 0x42)),
         false},
        {"WRL line for a memory read", memoryRead(256), text("WRL: sms\r\n"), false},
    };
    for (const Case& c : cases) {
        // A fitting reply in the case before has written to the buffer, so it is filled again.
        buffer->bytes.fill(0x55);
        ReplyParser fresh;
        fresh.expect(expectationFor(c.request, *buffer, 512));
        for (uint8_t byte : c.reply)
            fresh.parseByte(byte);
        EXPECT_EQ(fresh.answered(), c.answers ? 1u : 0u) << c.name;
        // Searches the whole buffer and not just the chunk's place at 512. A misfit has to be
        // recognised from its header, since data bytes once stored would stay there.
        const bool touched = std::any_of(buffer->bytes.begin(), buffer->bytes.end(),
                                         [](uint8_t b) { return b != 0x55; });
        EXPECT_EQ(touched, c.answers) << c.name;
    }
}

TEST_F(ParserTest, LinesAnswerOnlyRequestsWithoutReplyData) {
    DeviceRequest write;
    write.kind = RequestKind::memory;
    write.command = 'w';
    write.length = 128;
    // Copied from the write, so the command is 'w' here too; the line is refused because of the
    // kind.
    DeviceRequest credit = write;
    credit.kind = RequestKind::credit;
    credit.length = 5;
    DeviceRequest firmware;
    firmware.kind = RequestKind::firmware;
    struct Case {
        const char* name;
        DeviceRequest request;
        bool answers;
    } cases[] = {{"memory write", write, true},
                 {"credit enquiry", credit, false},
                 {"firmware read", firmware, false}};
    for (const Case& c : cases) {
        ReplyParser fresh;
        fresh.expect(expectationFor(c.request, *buffer, 0));
        for (uint8_t byte : text("WRL: OK\r\n"))
            fresh.parseByte(byte);
        EXPECT_EQ(fresh.answered(), c.answers ? 1u : 0u) << c.name;
    }
}

// Replies to repeated sends of one request look alike in kind and length, so they can only be told
// apart by counting. With two owed, the first two fitting replies pay the debt and the third is
// the answer; fitting counts all three.
TEST_F(ParserTest, RepliesOwedToEarlierSendsAreTakenFirstAndNotStored) {
    ReplyExpectation e = expectationFor(memoryRead(3), *buffer, 0);
    e.owed = 2;
    parser.expect(e);
    feed(replyFrame(1, 0, {1, 1, 1}) + replyFrame(1, 0, {2, 2, 2}));
    EXPECT_EQ(parser.answered(), 0u);
    EXPECT_EQ(parser.owed(), 0u);
    EXPECT_EQ(buffer->bytes[0], 0x55) << "owed replies are not stored";
    feed(replyFrame(1, 0, {3, 3, 3}));
    EXPECT_EQ(parser.answered(), 1u);
    EXPECT_EQ(buffer->bytes[0], 3);
    EXPECT_EQ(parser.fitting(), 3u);
}

// A retry's reply that follows the answer and is cut short by the next
// request must leave the answered chunk as it is, its closing 0 included.
TEST_F(ParserTest, AnotherReplyToAnAnsweredRequestIsNotStored) {
    parser.expect(expectationFor(memoryRead(4), *buffer, 0));
    feed(replyFrame(1, 0, {1, 2, 3, 4}));
    ASSERT_EQ(parser.answered(), 1u);
    const Bytes second = replyFrame(1, 0, {9, 9, 9, 9});
    // The header and two of the four data bytes: enough to overwrite the start of the chunk if a
    // second reply were stored.
    feed(Bytes(second.begin(), second.begin() + Frame::headerSize + 2));
    parser.reset();
    EXPECT_EQ(Bytes(buffer->bytes.begin(), buffer->bytes.begin() + 5), (Bytes{1, 2, 3, 4, 0}));
    // The second frame never completed, so a reply is counted as fitting from its header, and
    // reset leaves the count alone.
    EXPECT_EQ(parser.fitting(), 2u) << "it still counts as a reply that came";
}

// Whether to store is decided for each byte and not once for the frame. The first data byte
// arrives while the request waits; 2, 3 and 4 come after expectNothing and go nowhere, and the
// frame answers nothing although its sums are right.
TEST_F(ParserTest, AReplyBegunBeforeTheRequestStoppedWaitingIsNotStored) {
    parser.expect(expectationFor(memoryRead(4), *buffer, 0));
    const Bytes reply = replyFrame(1, 0, {1, 2, 3, 4});
    feed(Bytes(reply.begin(), reply.begin() + Frame::headerSize + 1));
    parser.expectNothing();
    feed(Bytes(reply.begin() + Frame::headerSize + 1, reply.end()));
    EXPECT_EQ(parser.answered(), 0u);
    EXPECT_EQ(Bytes(buffer->bytes.begin() + 1, buffer->bytes.begin() + 5),
              (Bytes{0, 0x55, 0x55, 0x55}))
        << "only the byte that came while the request waited";
}

// completed rises with no request waiting, so only answered tells whether a request was served.
TEST_F(ParserTest, NothingIsStoredWhileNoRequestWaits) {
    parser.expectNothing();
    feed(replyFrame(1, 0, {9, 9}) + text("WRL: x\r\n"));
    EXPECT_EQ(parser.completed(), 2u);
    EXPECT_EQ(parser.answered(), 0u);
    EXPECT_TRUE(std::all_of(buffer->bytes.begin(), buffer->bytes.end(),
                            [](uint8_t b) { return b == 0x55; }));
}

// Headers with a valid sum and a length no reply can have are dropped at once:
// nothing written, no counting of billions of bytes, the next frame found.
TEST_F(ParserTest, LengthBombsAreDroppedWithoutWriting) {
    // Read as signed 32-bit numbers, 0x80000000 and 0xFFFFFFFF are negative, and adding one for
    // the closing 0 to the latter gives 0 in 32 bits. 200000 is a plain number that is still too
    // large.
    for (uint32_t length : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 200000u}) {
        buffer->bytes.fill(0x55);
        ReplyParser fresh;
        fresh.expect(expectationFor(memoryRead(256), *buffer, 1024));
        for (uint8_t byte : headerAnnouncing(1, length) + Bytes(64, 0x42))
            fresh.parseByte(byte);
        EXPECT_EQ(fresh.dropped(), 1u) << length;
        EXPECT_EQ(fresh.answered(), 0u) << length;
        EXPECT_EQ(fresh.state(), 0) << length;
        EXPECT_TRUE(std::all_of(buffer->bytes.begin(), buffer->bytes.end(), [](uint8_t b) {
            return b == 0x55;
        })) << length;
        // A dropped header must not use up the expectation: the right reply that follows still
        // answers the same request.
        for (uint8_t byte : replyFrame(1, 0, Bytes(256, 7)))
            fresh.parseByte(byte);
        EXPECT_EQ(fresh.answered(), 1u) << length;
    }
}

TEST_F(ParserTest, AReplyLongerThanTheRoomLeftIsNotStored) {
    // Two data bytes and the closing 0 fit before the end of the buffer; three do not.
    const std::size_t offset = TransferBuffer::size - 3;
    // Three data bytes would take the last three places and push their closing 0 one past the end.
    expectAnyUpTo(4, static_cast<uint32_t>(TransferBuffer::roomAt(offset)), offset);
    feed(replyFrame(4, 0, {0x11, 0x22, 0x33}));
    EXPECT_EQ(parser.answered(), 0u);
    EXPECT_EQ(buffer->bytes[offset], 0x55);
    // A write that wrapped round at the end of the buffer would show here.
    EXPECT_EQ(buffer->bytes[0], 0x55);
    // The refused reply leaves the request waiting, so the shorter one can still answer it.
    feed(replyFrame(4, 0, {0x11, 0x22}));
    EXPECT_EQ(parser.answered(), 1u);
    EXPECT_EQ(buffer->bytes[offset + 1], 0x22);
    EXPECT_EQ(buffer->bytes[offset + 2], 0);
}

} // namespace
