// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/DeviceModel.h"
#include "SimTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace simtest;

namespace {

// Drives the device model one request at a time and checks the reply bytes, the parsed reply
// fields and the state left behind. rawAnswer gets the bytes from the model; ask splits them and
// expects exactly one reply with both sums right. Every test has its own model, filled with the
// initial memory and known texts. The model's clock reads the fixture's now field, so a test lets
// time pass by changing that field.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date, so the
    // hour stays as given in any time zone.
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

class DeviceModelTest : public testing::Test {
  protected:
    DeviceModelTest() {
        // The lambda holds the fixture's address and reads now at each call, so a later change to
        // now reaches the model without another call.
        model = std::make_unique<DeviceModel>(DeviceMemory::initialContents(),
                                              DeviceClock([this] { return now; }));
        DeviceTexts texts;
        texts.firmware = "V1.0";
        texts.imei = "490154203237518";
        texts.signal = "17";
        texts.creditAnswer = "Kredit 10 Kc";
        texts.creditRefusal = "Spatny kod";
        model->setTexts(texts);
    }

    Bytes rawAnswer(const DeviceRequest& request, const Bytes& data = {}) {
        // The buffer starts at the size of the largest frame, because the model writes into it
        // directly, and is then cut to the length that answer returns.
        Bytes out(Frame::bufferSize);
        out.resize(model->answer(request, data.data(), data.size(), out.data()));
        return out;
    }

    Piece ask(const DeviceRequest& request, const Bytes& data = {}) {
        const std::vector<Piece> pieces = split(rawAnswer(request, data));
        EXPECT_EQ(pieces.size(), 1u);
        EXPECT_TRUE(pieces.at(0).headerSumOk && pieces.at(0).dataSumOk);
        // If there is no piece, at() throws and the test fails, where an unchecked index would
        // read outside the vector.
        return pieces.at(0);
    }

    std::time_t now = localTime(2024, 3, 5, 14, 5, 9);
    std::unique_ptr<DeviceModel> model;
};

} // namespace

TEST_F(DeviceModelTest, firmwareReplyIsExactlyTheseBytes) {
    // The header is 17 bytes: 0xAA, password, kind, address and length as four bytes each with the
    // low byte first, status, sum and 0x0A. The sum is the low byte of all that precedes it, here
    // 490 = 0x1EA, so 0xEA. The data has its own sum: "V1.0" and its zero add up to 0xE5.
    const Bytes expected = {0xAA, '0', '9', '5',  '8',  4,   0,   0,   0,   0, 5,    0,
                            0,    0,   'a', 0xEA, 0x0A, 'V', '1', '.', '0', 0, 0xE5, 0x0A};
    EXPECT_EQ(rawAnswer(request(4, 'r', 0, 0)), expected);
}

TEST_F(DeviceModelTest, wrongPasswordIsRefusedWithAnEmptyReply) {
    // The reply repeats the password it was sent, not the right one. With length 0 there is no
    // data part at all, so neither a data sum nor a second 0x0A follows.
    const Bytes expected = {0xAA, '1', '1', '1', '1', 4, 0, 0, 0, 0, 0, 0, 0, 0, 'h', 0xDA, 0x0A};
    EXPECT_EQ(rawAnswer(request(4, 'r', 0, 0, "1111")), expected);
}

TEST_F(DeviceModelTest, memoryReadReplyIsExactlyTheseBytes) {
    // Bytes 0x400..0x402 hold the start of the user name "Zah...".
    const Bytes expected = {0xAA, '0', '9', '5', '8',  1,    0x00, 0x04, 0,   0,    3,
                            0,    0,   0,   'a', 0xE9, 0x0A, 'Z',  'a',  'h', 0x23, 0x0A};
    // Address 0x400 travels as 00 04 00 00. The data sum is 90 + 97 + 104 = 291 = 0x123, of which
    // 0x23 is sent.
    EXPECT_EQ(rawAnswer(request(1, 'r', 0x400, 3)), expected);
}

// Reads: what each kind answers, from the device's memory, clock and texts.
TEST_F(DeviceModelTest, readsAnswerPerKind) {
    struct Case {
        const char* name;
        DeviceRequest request;
        Bytes data;
        uint8_t status;
        Bytes reply;
    };
    const Case cases[] = {
        {"password in memory", request(1, 'r', 0x80, 5), {}, 'a', bytesOf("0958", true)},
        {"memory end cuts the read", request(1, 'r', 0xFFFE, 256), {}, 'a', model->peek(0xFFFE, 2)},
        {"address past the memory", request(1, 'r', 0x10000, 16), {}, 'a', {}},
        {"clock", request(2, 'r', 0, 0), {}, 'a', {5, 3, 24, 14, 5, 9}},
        {"signal", request(3, 'r', 0, 0), {}, 'a', bytesOf("17", true)},
        {"firmware", request(4, 'r', 0, 0), {}, 'a', bytesOf("V1.0", true)},
        {"IMEI", request(6, 'r', 0, 0), {}, 'a', bytesOf("490154203237518", true)},
        {"outputs start off", request(11, 'r', 0, 0), {}, 'a', Bytes(6, 0)},
        {"credit enquiry", request(5, 'w', 0, 5), bytesOf("*22#", true), 'a',
         bytesOf("Kredit 10 Kc", true)},
        {"credit with a code that is none", request(5, 'w', 0, 3), bytesOf("22", true), 'a',
         bytesOf("Spatny kod", true)},
        {"unknown kind", request(9, 'r', 0, 0), {}, 'n', {}},
        {"clock write without its six bytes", request(2, 'w', 0, 2), {1, 2}, 'n', {}},
        {"wrong password", request(1, 'r', 0x80, 5, "0959"), {}, 'h', {}},
    };
    for (const Case& c : cases) {
        const Piece reply = ask(c.request, c.data);
        EXPECT_EQ(reply.header.command, c.status) << c.name;
        EXPECT_EQ(reply.header.kind, c.request.kind) << c.name;
        EXPECT_EQ(reply.header.address, c.request.address) << c.name;
        // The header gives the length actually returned, not the one asked for: 256 bytes
        // requested at 0xFFFE come back with length 2.
        EXPECT_EQ(reply.header.length, c.reply.size()) << c.name;
        EXPECT_EQ(reply.data, c.reply) << c.name;
    }
}

// Writes: the write's own reply, then what a read afterwards sees.
TEST_F(DeviceModelTest, writesChangeWhatLaterReadsSee) {
    struct Case {
        const char* name;
        DeviceRequest write;
        Bytes data;
        Bytes writeReply;
        DeviceRequest read;
        Bytes readReply;
    };
    // The memory case reads one byte more on each side to show that the neighbours are untouched.
    // The clock is written as year, month, day but read as day, month, year, so 24, 2, 29 comes
    // back as 29, 2, 24. In the outputs case the fifth byte 0x07 comes back as 0x03 and the sixth,
    // 0x09, as 0, so the reply shows the state kept and not an echo of the data.
    const Case cases[] = {
        {"memory block",
         request(1, 'w', 0x400, 3),
         {'A', 'B', 'C'},
         {},
         request(1, 'r', 0x3FF, 5),
         {0, 'A', 'B', 'C', 'r'}},
        {"history cleared by its header",
         request(1, 'w', 0xAFFE, 2),
         {0, 0},
         {},
         request(1, 'r', 0xAFFE, 2),
         {0, 0}},
        {"clock set, read in its own order",
         request(2, 'w', 0, 6),
         {24, 2, 29, 23, 59, 58},
         {},
         request(2, 'r', 0, 0),
         {29, 2, 24, 23, 59, 58}},
        {"outputs switched, the reply is the new state",
         request(11, 'w', 0, 6),
         {0x2C, 0x01, 0x05, 0x00, 0x07, 0x09},
         {0x2C, 0x01, 0x05, 0x00, 0x03, 0x00},
         request(11, 'r', 0, 0),
         {0x2C, 0x01, 0x05, 0x00, 0x03, 0x00}},
    };
    for (const Case& c : cases) {
        const Piece written = ask(c.write, c.data);
        EXPECT_EQ(written.header.command, 'a') << c.name;
        EXPECT_EQ(written.data, c.writeReply) << c.name;
        EXPECT_EQ(ask(c.read).data, c.readReply) << c.name;
    }
}

TEST_F(DeviceModelTest, historyClearLeavesTheRecordsAlone) {
    // 64 bytes are the first four records, which start right behind the two header bytes at
    // 0xAFFE.
    const Bytes records = model->peek(0xB000, 64);
    ask(request(1, 'w', 0xAFFE, 2), {0, 0});
    EXPECT_EQ(model->peek(0xAFFE, 2), Bytes({0, 0}));
    EXPECT_EQ(model->peek(0xB000, 64), records);
}

TEST_F(DeviceModelTest, refusedWriteChangesNothing) {
    // This has to be a copy taken before the writes; otherwise the comparison would hold the
    // memory against itself.
    const DeviceMemory before = model->memory();
    EXPECT_EQ(ask(request(1, 'w', 0x400, 3, "9999"), {1, 2, 3}).header.command, 'h');
    EXPECT_EQ(ask(request(7, 'w', 128, 5, "9999"), bytesOf("1234", true)).header.command, 'h');
    EXPECT_EQ(ask(request(11, 'w', 0, 6, "9999"), {1, 0, 0, 0, 3, 0}).header.command, 'h');
    EXPECT_EQ(model->memory().bytes(), before.bytes());
    // The outputs are checked on their own, as the comparison of memory bytes alone would not show
    // a switched output.
    EXPECT_EQ(model->outputState(), (std::array<uint8_t, 6>{}));
}

TEST_F(DeviceModelTest, newPasswordReplacesTheOldOne) {
    // Address 128 is 0x80, where the password is stored, and length 5 covers its four digits and
    // the ending zero.
    EXPECT_EQ(ask(request(7, 'w', 128, 5), bytesOf("1234", true)).header.command, 'a');
    EXPECT_EQ(model->peek(0x80, 5), bytesOf("1234", true));
    // A request built without a password carries 0958, which stopped being valid with the write
    // above.
    EXPECT_EQ(ask(request(4, 'r', 0, 0)).header.command, 'h');
    EXPECT_EQ(ask(request(4, 'r', 0, 0, "1234")).header.command, 'a');
}

TEST_F(DeviceModelTest, refusingAnswersHEvenToTheRightPassword) {
    model->setRefusing(true);
    EXPECT_EQ(ask(request(1, 'w', 0x400, 1), {7}).header.command, 'h');
    EXPECT_NE(model->peek(0x400, 1), Bytes{7});
    model->setRefusing(false);
    EXPECT_EQ(ask(request(4, 'r', 0, 0)).header.command, 'a');
}

// A refusal aimed at one request by rule: the requests it picks are answered
// 'h' and not carried out, every other one as usual, in any order.
TEST_F(DeviceModelTest, aRefusalRulePicksItsRequestsByWhatTheyAsk) {
    RequestRule reads;
    reads.kind = RequestKind::memory;
    reads.command = 'r';
    reads.from = 0xE100;
    reads.to = 0xE1FF;
    model->refuse(reads);
    RequestRule firstFirmware;
    firstFirmware.kind = RequestKind::firmware;
    // The rule is used up after one match, so the cases below depend on their order: the first
    // firmware read gets 'h', the second 'a'.
    firstFirmware.first = 1;
    model->refuse(firstFirmware);
    struct Case {
        const char* name;
        DeviceRequest request;
        Bytes data;
        uint8_t status;
    };
    const Case cases[] = {
        {"a read below", request(1, 'r', 0xE0FF, 1), {}, 'a'},
        {"a read at the start", request(1, 'r', 0xE100, 60), {}, 'h'},
        {"the same read again", request(1, 'r', 0xE100, 60), {}, 'h'},
        {"a read at the end", request(1, 'r', 0xE1FF, 1), {}, 'h'},
        {"a read above", request(1, 'r', 0xE200, 1), {}, 'a'},
        {"a write there", request(1, 'w', 0xE100, 1), {0x5A}, 'a'},
        {"the first firmware read", request(4, 'r', 0, 0), {}, 'h'},
        {"the second firmware read", request(4, 'r', 0, 0), {}, 'a'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.request, c.data).header.command, c.status) << c.name;
    // peek looks at the memory directly; a read request for this address would still be refused by
    // the first rule.
    EXPECT_EQ(model->peek(0xE100, 1), Bytes{0x5A});
    model->clearRules();
    EXPECT_EQ(ask(request(1, 'r', 0xE100, 1)).header.command, 'a');
}

// A unit that acknowledges a write but stores something else: the reply is
// the usual 'a', memory holds the changed bytes, other writes land as sent.
TEST_F(DeviceModelTest, aStoreRuleKeepsOtherBytesBehindAnAcknowledgement) {
    struct Case {
        const char* name;
        StoreChange change;
        Bytes stored;
    };
    // Without an offset each byte is inverted, so 1, 2, 3 is stored as 0xFE, 0xFD, 0xFC. With
    // offset 1 only the second byte changes, and offset 7 lies outside the three bytes, so nothing
    // does.
    const Case cases[] = {
        {"every byte inverted", StoreChange{}, {0xFE, 0xFD, 0xFC}},
        {"one byte replaced", StoreChange{1, 0x41}, {1, 0x41, 3}},
        {"an offset past the data", StoreChange{7, 0x41}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // All cases aim at the same address, so the rule of the case before has to go first.
        model->clearRules();
        RequestRule writes;
        writes.command = 'w';
        writes.from = writes.to = 0x900;
        model->storeOther(writes, c.change);
        EXPECT_EQ(ask(request(1, 'w', 0x900, 3), {1, 2, 3}).header.command, 'a') << c.name;
        EXPECT_EQ(model->peek(0x900, 3), c.stored) << c.name;
        EXPECT_EQ(ask(request(1, 'w', 0xA00, 3), {1, 2, 3}).header.command, 'a') << c.name;
        EXPECT_EQ(model->peek(0xA00, 3), Bytes({1, 2, 3})) << c.name;
    }
}

TEST_F(DeviceModelTest, clockRunsOnFromTheTimeItWasSet) {
    ask(request(2, 'w', 0, 6), {25, 12, 31, 23, 59, 30});
    // 45 seconds after 23:59:30 on 31 December 2025 is 00:00:15 on 1 January 2026, so every field
    // of the date has to roll over.
    now += 45;
    EXPECT_EQ(model->clockReading(), (std::array<uint8_t, 6>{1, 1, 26, 0, 0, 15}));
}

TEST_F(DeviceModelTest, recordsEveryRequestInOrder) {
    ask(request(4, 'r', 0, 0));
    // The password is wrong, yet the request is recorded with its data: the list holds what
    // arrived, not what was carried out.
    ask(request(1, 'w', 0x400, 2, "xxxx"), {5, 6});
    // note records a request without producing an answer; with length 0 there is no data to point
    // to.
    model->note(request(3, 'r', 0, 0), nullptr, 0);
    const std::vector<SeenRequest> seen = model->requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].describe(), "kind 4 r address 0 length 0 data ");
    // The address is printed in decimal, so 0x400 appears as 1024, while the data is two hex
    // digits per byte.
    EXPECT_EQ(seen[1].describe(), "kind 1 w address 1024 length 2 data 0506");
    EXPECT_EQ(seen[1].header.password[0], 'x');
    EXPECT_EQ(seen[2].header.kind, 3);
    model->clearRequests();
    EXPECT_EQ(model->requestCount(), 0u);
}
