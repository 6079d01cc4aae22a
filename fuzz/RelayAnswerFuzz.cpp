// SPDX-License-Identifier: GPL-3.0-or-later
// Answers of the relay server: the answer code, and the reply data decoded
// out of an answer and fed to a reply parser.
//
// Input: byte 0 chooses the key's letter (bit 0 set "r", else "c"), byte 1
// its index (modulo 100); the rest is the answer as received, 8-bit text
// that ends at its first zero byte.
//
// Checked: the answer code is 0 without "0x" and otherwise the value of the
// (last eight) hexadecimal digits after the first "0x"; data are decoded
// exactly when the key is in the answer, as whole groups and one zero byte,
// never beyond decodedCapacity; alphabet text decodes to bytes that encode
// back to it, and any bytes encoded into an answer decode back to
// themselves; decodeAnswer feeds the parser nothing that lands outside its
// destination.
#include "FuzzCheck.h"
#include "link/ReplyParser.h"
#include "net/RequestFormat.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

using namespace RequestFormat;

constexpr std::size_t setupSize = 2;
// Bytes of the input encoded into an answer of its own for the round trip.
constexpr std::size_t roundTripLimit = 3000;

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void checkAnswerCode(const char* answer) {
    const uint32_t code = answerCode(answer);
    const std::string_view text(answer);
    const std::size_t marker = text.find("0x");
    if (marker == std::string_view::npos) {
        fuzzCheck(code == 0, "no \"0x\", code 0");
        return;
    }
    std::size_t end = marker + 2;
    while (end < text.size() && isHexDigit(text[end]))
        ++end;
    // More than eight digits keep their last eight.
    const std::size_t first = std::max(marker + 2, end >= 8 ? end - 8 : 0);
    uint32_t expected = 0;
    std::from_chars(text.data() + first, text.data() + end, expected, 16);
    fuzzCheck(code == expected, "the code is the hexadecimal digits after \"0x\"");
}

AnswerKey keyFor(const uint8_t* setup) {
    RequestText request;
    AnswerKey key;
    const Parameter parameter = (setup[0] & 1) ? Parameter::answer : Parameter::data;
    buildRequest(request, {"relay.example", "ID"}, "dr?", makeRnd(0), parameter, setup[1] % 100,
                 DeviceRequest{}, nullptr, key);
    return key;
}

// The decoded bytes: whole groups and a zero byte, all inside the buffer.
int checkedDecode(const char* answer, const AnswerKey& key, GuardedBuffer& out) {
    const int count = decodeAnswerData(answer, key, out.data());
    fuzzCheck(out.guardsIntact(), "decoded data inside their buffer");
    const bool found = std::string_view(answer).find(key.view()) != std::string_view::npos;
    fuzzCheck((count >= 0) == found, "data decoded exactly when the key is there");
    if (count < 0) return count;
    fuzzCheck(count >= 1 && static_cast<std::size_t>(count) <= decodedCapacity,
              "the decoded length within decodedCapacity");
    fuzzCheck((count - 1) % 3 == 0, "whole groups of three bytes");
    fuzzCheck(out.data()[count - 1] == 0, "a zero byte after the data");
    return count;
}

// Text of alphabet characters in whole groups encodes back from its bytes.
void checkTextRoundTrip(const char* answer, const AnswerKey& key, const uint8_t* decoded,
                        int count) {
    const std::string_view whole(answer);
    const std::string_view text = whole.substr(whole.find(key.view()) + key.size);
    std::size_t length = 0;
    while (length < text.size() && static_cast<uint8_t>(text[length]) > 13)
        ++length;
    if (length % 4 != 0 || length > (decodedCapacity - 1) / 3 * 4) return;
    for (std::size_t i = 0; i < length; ++i)
        if (alphabetValue(text[i]) == outsideAlphabet) return;
    std::string encoded(length, '\0');
    encodeGroups(decoded, static_cast<std::size_t>(count - 1) / 3, encoded.data());
    fuzzCheck(encoded == text.substr(0, length), "alphabet text decodes and encodes back");
}

// Any bytes, encoded into an answer after the key, decode back to themselves.
void checkBytesRoundTrip(const uint8_t* bytes, std::size_t size, const AnswerKey& key) {
    size = std::min(size, roundTripLimit);
    std::string answer = "HTTP/1.0 200 OK\r\n\r\n0x0 ";
    answer += key.view();
    const std::size_t start = answer.size();
    answer.resize(start + (size / 3 + 1) * 4);
    const std::size_t written =
        encodeBytes(bytes, size, answer.data() + start, answer.size() - start);
    fuzzCheck(written == answer.size() - start, "every group encoded");
    answer += "\r\n";
    GuardedBuffer out(decodedCapacity);
    const int count = checkedDecode(answer.c_str(), key, out);
    fuzzCheck(static_cast<std::size_t>(count) == (size / 3 + 1) * 3 + 1, "every group decoded");
    fuzzCheck(std::equal(bytes, bytes + size, out.data()), "the bytes back");
    fuzzCheck(std::all_of(out.data() + size, out.data() + count, [](uint8_t b) { return b == 0; }),
              "zero padding after them");
}

// decodeAnswer feeds a parser whose data go to a guarded destination.
void checkFeed(const char* answer, const AnswerKey& key, bool found) {
    constexpr uint32_t room = 256;
    GuardedBuffer destination(room + 1);
    ReplyParser parser;
    ReplyExpectation expectation;
    expectation.kind = RequestKind::memory;
    expectation.length = room;
    expectation.destination = destination.data();
    parser.expect(expectation);
    fuzzCheck(decodeAnswer(answer, key, parser) == found, "decodeAnswer finds what decoding finds");
    fuzzCheck(destination.guardsIntact(), "fed data only inside the destination");
    fuzzCheck(parser.answered() <= parser.completed(), "no answer without a whole reply");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < setupSize) return 0;
    const AnswerKey key = keyFor(data);
    // The answer in a buffer of its own size and a zero, as the session reads it.
    std::vector<char> answer(data + setupSize, data + size);
    answer.push_back('\0');

    checkAnswerCode(answer.data());
    GuardedBuffer decoded(decodedCapacity);
    const int count = checkedDecode(answer.data(), key, decoded);
    if (count >= 0) checkTextRoundTrip(answer.data(), key, decoded.data(), count);
    checkFeed(answer.data(), key, count >= 0);
    checkBytesRoundTrip(data + setupSize, size - setupSize, key);
    return 0;
}
