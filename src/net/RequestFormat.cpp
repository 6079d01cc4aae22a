// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestFormat.h"

#include "link/Frame.h"
#include "link/ReplyParser.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>

namespace RequestFormat {
namespace {

// Inverts CodeAlphabet into a table indexed by byte value, so a lookup needs no range check: 'A'
// gives 0, '_' gives 63, any byte not in the alphabet 64.
constexpr std::array<uint8_t, 256> makeValueTable() {
    std::array<uint8_t, 256> table{};
    for (auto& value : table)
        value = outsideAlphabet;
    // Walk backwards so that the first position of a character wins.
    for (std::size_t i = CodeAlphabet.size(); i-- > 0;)
        table[static_cast<uint8_t>(CodeAlphabet[i])] = static_cast<uint8_t>(i);
    return table;
}
constexpr std::array<uint8_t, 256> valueTable = makeValueTable();

// Appends to a fixed buffer and silently drops what does not fit.
class Writer {
  public:
    Writer(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void put(std::string_view text) {
        for (char c : text)
            put(c);
    }
    void put(char c) {
        if (size_ < capacity_) out_[size_++] = c;
    }
    void putNumber(unsigned value) {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    std::size_t size() const { return size_; }
    char* end() { return out_ + size_; }
    std::size_t room() const { return capacity_ - size_; }
    // Counts characters that were written straight to end(). Nothing is checked here, so count
    // must not exceed room(); encodeFrame keeps to that by taking room() as its capacity.
    void advance(std::size_t count) { size_ += count; }

  private:
    char* out_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

// The longest key, a letter, ten digits and '=', takes 12 of the 16 characters. Leftovers of a
// longer earlier key stay in the array, but size ends the view before them.
void setKey(AnswerKey& key, char letter, int index) {
    Writer writer(key.text.data(), key.text.size());
    writer.put(letter);
    writer.putNumber(static_cast<unsigned>(index));
    writer.put('=');
    key.size = writer.size();
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Expects a character that passed isHexDigit; anything else falls through to the last line and
// gives a meaningless value.
uint32_t hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
    return static_cast<uint32_t>(c - 'a' + 10);
}

// Three bytes out of four characters; characters outside the alphabet give
// 64, which spills into the neighbouring bits as the server expects.
void decodeGroup(const char* chars, uint8_t* out) {
    uint32_t accumulator = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t value = alphabetValue(chars[i]);
        // Each value enters at bit 8, so after four rounds the 24 decoded bits fill bits 31 to 8.
        // "AQID" has the values 0, 16, 8, 3, which gives 0x01020300 and so the bytes 1, 2, 3.
        accumulator = (accumulator << 6) | (value << 8);
    }
    out[0] = static_cast<uint8_t>(accumulator >> 24);
    out[1] = static_cast<uint8_t>(accumulator >> 16);
    out[2] = static_cast<uint8_t>(accumulator >> 8);
}

} // namespace

bool isPlainText(std::string_view text) {
    // The cast lets bytes from 0x80 up pass; where char is signed they would otherwise be negative
    // and count as control characters.
    for (char c : text)
        if (static_cast<uint8_t>(c) < 0x20) return false;
    return true;
}

uint8_t alphabetValue(char c) {
    return valueTable[static_cast<uint8_t>(c)];
}

void encodeGroups(const uint8_t* bytes, std::size_t groupCount, char* out) {
    for (std::size_t g = 0; g < groupCount; ++g) {
        const uint8_t b0 = bytes[3 * g], b1 = bytes[3 * g + 1], b2 = bytes[3 * g + 2];
        out[4 * g] = CodeAlphabet[b0 >> 2];
        out[4 * g + 1] = CodeAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out[4 * g + 2] = CodeAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out[4 * g + 3] = CodeAlphabet[b2 & 63];
    }
}

std::size_t groupCount(std::size_t textLength) {
    return (textLength + 3) / 4;
}

std::size_t decodeGroups(const char* text, std::size_t length, uint8_t* out) {
    const std::size_t groups = groupCount(length);
    for (std::size_t g = 0; g < groups; ++g) {
        // The fill is the byte 0, which is outside the alphabet and so counts as 64, not as 0.
        // "AQ" therefore decodes to 0x01 0x10 0x40, not to 0x01 0x00 0x00.
        char chars[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < 4 && 4 * g + i < length; ++i)
            chars[i] = text[4 * g + i];
        decodeGroup(chars, out + 3 * g);
    }
    return 3 * groups;
}

std::size_t encodeBytes(const uint8_t* bytes, std::size_t count, char* out, std::size_t capacity) {
    // A count divisible by three still gets one more group, all zero: 6 bytes make 3 groups and
    // end in "AAAA".
    const std::size_t groups = count / 3 + 1;
    const std::size_t whole = std::min(count / 3, capacity / 4);
    encodeGroups(bytes, whole, out);
    std::size_t written = 4 * whole;
    // Handles the padded last group and also a group that capacity cuts: with 9 bytes and room for
    // 6 characters, one whole group is written above and two characters of the next one here.
    for (std::size_t g = whole; g < groups && written < capacity; ++g) {
        uint8_t tail[3] = {0, 0, 0};
        for (std::size_t i = 0; i < 3 && 3 * g + i < count; ++i)
            tail[i] = bytes[3 * g + i];
        char chars[4];
        encodeGroups(tail, 1, chars);
        for (std::size_t i = 0; i < 4 && written < capacity; ++i)
            out[written++] = chars[i];
    }
    return written;
}

std::size_t encodeFrame(const DeviceRequest& request, const uint8_t* data, char* out,
                        std::size_t capacity) {
    std::array<uint8_t, Frame::headerSize + Frame::maxData + 3> frame;
    // A data part longer than the frame buffer could never fit a request text anyway.
    const std::size_t dataCount = data ? std::min<std::size_t>(request.length, Frame::maxData) : 0;
    const std::size_t length =
        Frame::build(request, data, dataCount, frame.data(), Frame::Ending::server);
    return encodeBytes(frame.data(), length, out, capacity);
}

// Adds the character codes of the alphabet letters at the five decimal digits of rnd, leading
// zeros included. 32768 spells D, C, H, G, I: 68 + 67 + 72 + 71 + 73 = 351.
uint16_t checkValue(uint16_t rnd) {
    uint16_t sum = 0;
    unsigned divisor = 10000;
    for (int i = 0; i < 5; ++i, divisor /= 10) {
        const unsigned digit = (rnd / divisor) % 10;
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(CodeAlphabet[digit]));
    }
    return sum;
}

// A millisecond from 0 to 999 gives 32768 to 33767, so the number in the request has five digits
// each time; 250 becomes 33018.
uint16_t makeRnd(int millisecond) {
    return static_cast<uint16_t>(0x8000 | (millisecond % 1000));
}

uint16_t makeRnd() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    // The remainder is taken before the cast because the milliseconds since 1970 do not fit a
    // 32-bit int.
    return makeRnd(static_cast<int>(sinceEpoch.count() % 1000));
}

// For command "rd?", server "host", user "u" and rnd 32768 the line reads "GET
// host/app/rd?sid=u&crc=351&rnd=32768". The command brings its own '?', and the server name
// follows "GET " without a slash.
void buildRequest(RequestText& out, const Addressee& to, std::string_view command, uint16_t rnd,
                  Parameter parameter, int index, const DeviceRequest& request, const uint8_t* data,
                  AnswerKey& key) {
    Writer writer(out.bytes.data(), out.bytes.size());
    writer.put("GET ");
    writer.put(to.serverName);
    writer.put("/app/");
    writer.put(command);
    writer.put("sid=");
    writer.put(to.userId);
    writer.put("&crc=");
    writer.putNumber(checkValue(rnd));
    writer.put("&rnd=");
    writer.putNumber(rnd);
    // Without a parameter, key is left as the previous request set it.
    if (parameter != Parameter::none) {
        const char letter = parameter == Parameter::data ? 'c' : 'r';
        setKey(key, letter, index);
        writer.put('&');
        writer.put(key.view());
        // The frame is encoded in place behind the key, and advance then takes over the number of
        // characters written.
        if (parameter == Parameter::data)
            writer.advance(encodeFrame(request, data, writer.end(), writer.room()));
        else
            writer.put('1');
    }
    writer.put("\r\n\r\n");
    out.size = writer.size();
}

uint32_t answerCode(const char* answer) {
    const char* start = std::strstr(answer, "0x");
    if (!start) return 0;
    uint32_t code = 0;
    // Stops at the first character that is not a hex digit, the closing zero included. Beyond
    // eight digits the upper ones are shifted out and the last eight remain.
    for (const char* p = start + 2; isHexDigit(*p); ++p)
        code = (code << 4) | hexValue(*p);
    return code;
}

int decodeAnswerData(const char* answer, const AnswerKey& key, uint8_t* out) {
    // An empty key would be found at position 0 of any answer, and its text would be decoded as
    // data.
    if (key.size == 0) return -1;
    const std::string_view whole(answer);
    const std::size_t found = whole.find(key.view());
    if (found == std::string_view::npos) return -1;
    const char* text = answer + found + key.size;
    std::size_t length = 0;
    // The data ends at the first byte up to 13, which covers the closing zero, line feed and
    // carriage return. The cast keeps bytes from 0x80 up from ending it.
    while (static_cast<uint8_t>(text[length]) > 13)
        ++length;
    // Only an answer longer than any answer buffer could hold more.
    length = std::min(length, (decodedCapacity - 1) / 3 * 4);
    // At most 8192 characters get here, so 2048 groups and 6144 bytes, which leaves the last of
    // the 6145 bytes of out for the zero.
    const std::size_t count = decodeGroups(text, length, out);
    out[count] = 0;
    return static_cast<int>(count + 1);
}

// Only sets marks and never clears any, so the caller resets the first textSize entries
// beforehand, as traceRequest and traceAnswer do.
void markEncodedSecrets(std::size_t textSize, std::size_t frameStart, uint8_t kind, bool* secret) {
    const auto markBytes = [&](std::size_t first, std::size_t last) {
        // Frame byte n is spread over the characters of group n / 3, so whole groups are marked,
        // neighbouring bytes included. Bytes 1 to 4 touch groups 0 and 1, the first eight
        // characters of the frame.
        for (std::size_t group = first / 3; group <= last / 3; ++group) {
            for (std::size_t i = frameStart + 4 * group; i < frameStart + 4 * group + 4; ++i)
                if (i < textSize) secret[i] = true;
        }
    };
    markBytes(1, 4);
    if (kind == RequestKind::newPassword) markBytes(Frame::headerSize, Frame::headerSize + 3);
}

bool decodeAnswer(const char* answer, const AnswerKey& key, ReplyParser& parser) {
    std::array<uint8_t, decodedCapacity> bytes;
    const int count = decodeAnswerData(answer, key, bytes.data());
    if (count < 0) return false;
    // The parser also receives the padding bytes and the closing zero; without the key it receives
    // nothing.
    for (int i = 0; i < count; ++i)
        parser.parseByte(bytes[static_cast<std::size_t>(i)]);
    return true;
}

} // namespace RequestFormat
