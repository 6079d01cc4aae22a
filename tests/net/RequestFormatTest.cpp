// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/RequestFormat.h"
#include "link/ReplyParser.h"
#include "link/Frame.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace RequestFormat;

namespace {

// Checks the text form of relay traffic in both directions: requests with their rnd and check
// value, device frames written in a 64-character alphabet, and answers searched for a code and for
// data. Small helpers turn the calls, which work on fixed buffers, into strings and vectors that
// compare easily. The key that buildRequest leaves behind for a parameter is what the answer
// decoder later searches for, and the last test follows it from the request to the client's
// parser.
const Addressee relay{"relay.example", "ID-uzivatele"};

DeviceRequest firmwareRequest() {
    DeviceRequest request;
    request.password = {'0', '9', '5', '8'};
    request.kind = RequestKind::firmware;
    return request;
}

// The key is filled in by buildRequest for the caller to inspect. The text is copied out because
// the request buffer is local.
std::string build(Parameter parameter, int index, uint16_t rnd, AnswerKey& key,
                  std::string_view command = "rd?") {
    RequestText text;
    buildRequest(text, relay, command, rnd, parameter, index, firmwareRequest(), nullptr, key);
    return std::string(text.view());
}

std::string encode(const DeviceRequest& request, const uint8_t* data) {
    std::string text(4096, '\0');
    // encodeFrame returns the number of characters written, and the string is cut to that.
    text.resize(encodeFrame(request, data, text.data(), text.size()));
    return text;
}

// Returns the bytes the decoder fed, or an empty vector when it reports a negative count. The two
// can't be confused: a key that is found gives at least the closing zero, so its vector holds one
// byte or more.
std::vector<uint8_t> decoded(std::string_view answer, std::string_view keyText) {
    AnswerKey key;
    std::copy(keyText.begin(), keyText.end(), key.text.begin());
    key.size = keyText.size();
    std::vector<uint8_t> out(decodedCapacity);
    // A string_view need not end in a zero, while the decoder expects a zero-ended text.
    const std::string zeroEnded(answer);
    const int count = decodeAnswerData(zeroEnded.c_str(), key, out.data());
    if (count < 0) return {};
    out.resize(static_cast<std::size_t>(count));
    return out;
}

} // namespace

TEST(RequestText, WithoutParameterHoldsExactlyTheFieldsInOrder) {
    AnswerKey key;
    // The crc comes from the digits of rnd: 3, 2, 7, 6, 8 pick D, C, H, G, I, and 68 + 67 + 72 +
    // 71 + 73 = 351.
    EXPECT_EQ(build(Parameter::none, 0, 32768, key),
              "GET relay.example/app/rd?sid=ID-uzivatele&crc=351&rnd=32768\r\n\r\n");
    EXPECT_EQ(key.size, 0u) << "a request without parameter leaves the key alone";
}

TEST(RequestText, ParameterIndexDigitsAndAnswerKey) {
    // The key is the written parameter without its '&' and without the value, so "&r21=1" leaves
    // "r21=".
    struct Case {
        Parameter parameter;
        int index;
        std::string_view written;
        std::string_view key;
    };
    const Case cases[] = {
        {Parameter::data, 0, "&c0=", "c0="},        {Parameter::data, 9, "&c9=", "c9="},
        {Parameter::data, 10, "&c10=", "c10="},     {Parameter::data, 21, "&c21=", "c21="},
        {Parameter::answer, 0, "&r0=1\r\n", "r0="}, {Parameter::answer, 21, "&r21=1\r\n", "r21="},
    };
    for (const Case& c : cases) {
        AnswerKey key;
        const std::string text = build(c.parameter, c.index, 33000, key, "cl?");
        // The crc is 331 in every row because it depends on rnd alone: 33000 gives 68 + 68 + 65 +
        // 65 + 65.
        const std::string prefix = "GET relay.example/app/cl?sid=ID-uzivatele&crc=331&rnd=33000";
        EXPECT_EQ(text.substr(0, prefix.size()), prefix);
        EXPECT_EQ(text.substr(prefix.size(), c.written.size()), c.written) << c.written;
        EXPECT_EQ(key.view(), c.key);
        EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
        if (c.parameter == Parameter::data) {
            const std::string frame = encode(firmwareRequest(), nullptr);
            EXPECT_EQ(text, prefix + std::string(c.written) + frame + "\r\n\r\n");
        }
    }
}

TEST(RequestText, LongFrameIsCutAtTheRequestLimit) {
    // 8000 bytes need over 10600 characters. The text must stop at its capacity and not run past
    // the buffer.
    std::vector<uint8_t> data(8000, 0x55);
    DeviceRequest request = firmwareRequest();
    request.length = static_cast<uint32_t>(data.size());
    RequestText text;
    AnswerKey key;
    buildRequest(text, relay, "cl?", 32768, Parameter::data, 0, request, data.data(), key);
    EXPECT_EQ(text.size, requestCapacity);
}

TEST(Rnd, MillisecondFieldWithBitFifteen) {
    // The value is 32768 plus the milliseconds, so 999 gives 33767. It has five digits over the
    // whole range, which the check value builds on.
    EXPECT_EQ(makeRnd(0), 32768);
    EXPECT_EQ(makeRnd(999), 33767);
    EXPECT_EQ(makeRnd(500), 33268);
    const uint16_t now = makeRnd();
    EXPECT_GE(now, 32768);
    EXPECT_LE(now, 33767);
}

TEST(CheckValue, SumsTheAlphabetCharactersOfTheFiveDigits) {
    // 'A'..'J' are 65..74: the digits of rnd pick them.
    const std::pair<uint16_t, uint16_t> cases[] = {
        {32768, 68 + 67 + 72 + 71 + 73},
        {33767, 68 + 68 + 72 + 71 + 72},
        {33000, 68 + 68 + 65 + 65 + 65},
        {32999, 68 + 67 + 74 + 74 + 74},
    };
    for (const auto& [rnd, expected] : cases)
        EXPECT_EQ(checkValue(rnd), expected) << rnd;
}

TEST(EncodeFrame, LengthsFollowWholeGroupsWithAtLeastOnePaddingByte) {
    std::vector<uint8_t> data(256, 0xA5);
    struct Case {
        uint32_t length;
        const uint8_t* data;
        std::size_t characters;
    };
    // The number of groups is the frame size divided by 3, rounded down, plus one. 24 characters
    // are 6 groups or 18 bytes, so the empty frame takes 15 to 17 bytes and the rest is padding.
    // 372 characters are 93 groups.
    const Case cases[] = {{0, nullptr, 24}, {1, data.data(), 32}, {256, data.data(), 372}};
    for (const Case& c : cases) {
        DeviceRequest request = firmwareRequest();
        request.length = c.length;
        EXPECT_EQ(encode(request, c.data).size(), c.characters) << c.length;
    }
}

TEST(EncodeFrame, GroupsAreTheAlphabetsSixBitValues) {
    // "Man" is 4D 61 6E, which splits into the six-bit values 19, 22, 5 and 46, written T, W, F
    // and u. FB EF BE is four times 62, the '-', and FF FF FF four times 63, the '_'.
    const struct {
        std::vector<uint8_t> bytes;
        std::string_view text;
    } cases[] = {
        {{0x00, 0x00, 0x00}, "AAAA"},
        {{0xFF, 0xFF, 0xFF}, "____"},
        {{'M', 'a', 'n'}, "TWFu"},
        {{0xFB, 0xEF, 0xBE}, "----"},
    };
    for (const auto& c : cases) {
        char out[4];
        encodeGroups(c.bytes.data(), 1, out);
        // encodeGroups writes four characters per group and no closing zero, so the length is
        // given here.
        EXPECT_EQ(std::string_view(out, 4), c.text);
    }
}

TEST(EncodeFrame, DecodingRestoresTheServerFrameAndZeroPadding) {
    std::vector<uint8_t> data(256);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    for (uint32_t length : {0u, 1u, 2u, 3u, 200u, 256u}) {
        DeviceRequest request = firmwareRequest();
        request.kind = RequestKind::memory;
        request.address = 0x12345678;
        request.length = length;
        request.command = 'w';
        // Leaves room for the bytes that follow the data, then shrinks to the size build returns.
        std::vector<uint8_t> frame(Frame::headerSize + length + 3);
        frame.resize(
            Frame::build(request, data.data(), length, frame.data(), Frame::Ending::server));
        ASSERT_EQ(frame.back(), 0x0D);

        const std::string text = encode(request, data.data());
        std::vector<uint8_t> back(decodedCapacity);
        back.resize(decodeGroups(text.data(), text.size(), back.data()));
        // A frame that divides evenly still gets a group more: 18 bytes come back as 21, so at
        // least one zero follows the frame.
        ASSERT_EQ(back.size(), (frame.size() / 3 + 1) * 3) << length;
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), back.begin())) << length;
        EXPECT_TRUE(std::all_of(back.begin() + static_cast<std::ptrdiff_t>(frame.size()),
                                back.end(), [](uint8_t b) { return b == 0; }))
            << length;
    }
}

TEST(AnswerCode, FirstLowerCaseZeroXAndUpToEightHexDigits) {
    // The first "0x" decides: a tag in a header line wins over the code after it, and "0xg" gives
    // 0 without a further search. Nine digits lose the top one, so 0x123456789 leaves 0x23456789.
    const std::pair<std::string_view, uint32_t> cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n0x7e00000a\r\n", 0x7E00000A},
        {"0x7E00000A", 0x7E00000A},
        {"0x7c00000C", 0x7C00000C},
        {"no code at all", 0},
        {"0xg00000001", 0},
        {"0X00000001", 0},
        {"Server: x\r\nX-Tag: 0x1\r\n\r\n0x00000005", 1},
        {"0x123456789", 0x23456789},
        {"0x1f 0x2", 0x1F},
    };
    for (const auto& [answer, code] : cases) {
        const std::string zeroEnded(answer);
        EXPECT_EQ(answerCode(zeroEnded.c_str()), code) << answer;
    }
    // The text ends at the embedded zero, so the code behind it is not seen.
    const char cutByZero[] = "HTTP\0 0x00000001";
    EXPECT_EQ(answerCode(cutByZero), 0u);
}

TEST(DecodeAnswer, TextEndsAtControlBytesAndShortGroupsAreZeroFilled) {
    const struct {
        std::string_view answer;
        std::string_view key;
        std::size_t fed; // bytes fed, the closing zero included; 0: key missing
    } cases[] = {
        {"0x00000001\r\nr3=TWFuTWFu\r\n", "r3=", 7},
        {"0x00000001\r\nr3=TWFuTWFu", "r3=", 7},
        {"0x00000001\r\nr3=TWFuTWFu\tTWFu", "r3=", 7},
        {"0x00000001\r\nr3=TWFuTWFuTW\r\n", "r3=", 10},
        {"0x00000001\r\nr3=\r\n", "r3=", 1},
        {"0x00000001\r\nr4=TWFu\r\n", "r3=", 0},
        {"0x00000001\r\nr3=TWFu\r\nr3=AAAAAAAA\r\n", "r3=", 4},
    };
    // Eight characters make 6 bytes, 7 with the closing zero. Ten characters make three groups,
    // the last filled up, so 9 + 1 = 10. An empty value still feeds the zero, and of two equal
    // keys the first one counts.
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = decoded(c.answer, c.key);
        EXPECT_EQ(bytes.size(), c.fed) << c.answer;
        if (bytes.empty()) continue;
        EXPECT_EQ(bytes.back(), 0) << c.answer;
        if (c.fed >= 4) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "Man");
        }
    }
}

TEST(DecodeAnswer, CharactersOutsideTheAlphabetCountSixtyFour) {
    const struct {
        std::string_view text;
        std::array<uint8_t, 3> bytes;
    } cases[] = {
        {"AAA*", {0x00, 0x00, 0x40}}, // 64 << 8
        {"*AAA", {0x00, 0x00, 0x00}}, // 64 << 8 shifted out of 32 bits
        {"AA*A", {0x00, 0x10, 0x00}}, // 64 << 14
    };
    // The value 64 needs a seventh bit, which spills into the character before it: "AAA*" decodes
    // like "AABA", since 64 << 8 equals 1 << 14.
    for (const auto& c : cases) {
        uint8_t out[3];
        decodeGroups(c.text.data(), 4, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3),
                  std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()))
            << c.text;
    }
}

TEST(DecodeAnswer, FeedsTheReplyToTheClientsParser) {
    TransferBuffer buffer;
    ReplyParser parser;
    const uint8_t data[] = {'v', '1', '.', '0', 0};
    DeviceRequest reply = firmwareRequest();
    reply.length = sizeof data;
    reply.command = 'a';
    uint8_t frame[64];
    const std::size_t size = Frame::build(reply, data, sizeof data, frame);
    char encoded[128];
    const std::size_t length = encodeBytes(frame, size, encoded, sizeof encoded);
    const std::string answer = "0x00000001\r\nr0=" + std::string(encoded, length) + "\r\n";

    buffer.bytes.fill(0xEE);
    // The parser must know where the data goes before the answer is fed to it, here position 300
    // of the buffer.
    parser.expect(expectationFor(firmwareRequest(), buffer, 300));
    AnswerKey key;
    // Called for the key "r0=" it leaves behind. The request text itself is not used.
    build(Parameter::answer, 0, 32768, key, "dr?");
    ASSERT_TRUE(decodeAnswer(answer.c_str(), key, parser));
    EXPECT_EQ(parser.status(), 'a');
    // The reply's data ends in a zero of its own, so the buffer can be read as a string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buffer.bytes[300])), "v1.0");
    EXPECT_EQ(parser.answered(), 1u);
}
