// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class ReplyParser;

// The text form in which device requests travel to the relay server and
// device replies come back: request lines, the 64-character encoding of
// frames, the check value and the code every answer carries.
namespace RequestFormat {

// Must be the relay server's alphabet; positions 0 to 9 also spell the check value.
inline constexpr std::string_view CodeAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A request text longer than this is cut.
constexpr std::size_t requestCapacity = 8190;
// Answers are read into a buffer of this size; the last byte is kept for the
// terminating zero, so longer answers are cut at answerCapacity - 1.
constexpr std::size_t answerCapacity = 8192;
// The value of a character outside the alphabet.
constexpr uint8_t outsideAlphabet = 64;

// Answer codes with a meaning of their own.
constexpr uint32_t loginRefused = 0x7C00000C;
constexpr uint32_t notRegistered = 0x7E00000A;

enum class Parameter {
    none,   // rd?, sz?, st?
    data,   // cl?: "&c<index>=" and the encoded frame
    answer, // dr?: "&r<index>=1"
};

// "c12=", "r0=": the key after which an answer carries its data.
struct AnswerKey {
    std::array<char, 16> text{};
    std::size_t size = 0;
    std::string_view view() const { return {text.data(), size}; }
};

struct RequestText {
    std::array<char, requestCapacity> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};

// Server name and user id as they go into a request (8-bit).
struct Addressee {
    std::string_view serverName;
    std::string_view userId;
};

// True when no byte is a control character: such a byte would end the
// request line early or smuggle in another line.
bool isPlainText(std::string_view text);

// The position of c in the alphabet, or outsideAlphabet.
uint8_t alphabetValue(char c);

// Three bytes per group, four characters per group; out holds 4 * groupCount.
void encodeGroups(const uint8_t* bytes, std::size_t groupCount, char* out);
// Four characters per group (a short last group is completed with zero
// bytes); out holds 3 * groupCount(length) bytes. Returns the byte count.
std::size_t groupCount(std::size_t textLength);
std::size_t decodeGroups(const char* text, std::size_t length, uint8_t* out);

// Encodes count bytes followed by zero bytes up to a whole group (one to
// three of them, so count / 3 + 1 groups); at most capacity characters are
// written. Returns the number written.
std::size_t encodeBytes(const uint8_t* bytes, std::size_t count, char* out, std::size_t capacity);

// The frame of request (with the data part when data is not null, ending
// 0x0A 0x0D), zero-padded to whole groups and encoded into out; at most
// capacity characters are written. Returns the number written.
std::size_t encodeFrame(const DeviceRequest& request, const uint8_t* data, char* out,
                        std::size_t capacity);

uint16_t checkValue(uint16_t rnd);
// rnd of a request: the millisecond field of the UTC clock with bit 15 set.
uint16_t makeRnd();
uint16_t makeRnd(int millisecond);

// Writes the request text into out. A parameter sets key to its "c"/"r",
// index digits and "=".
void buildRequest(RequestText& out, const Addressee& to, std::string_view command, uint16_t rnd,
                  Parameter parameter, int index, const DeviceRequest& request, const uint8_t* data,
                  AnswerKey& key);

// The code after the first "0x" of answer (8-bit text ending at its first
// zero byte), 0 when there is none.
uint32_t answerCode(const char* answer);

// Room for the bytes decoded out of the longest answer and the zero after them.
constexpr std::size_t decodedCapacity = (answerCapacity + 3) / 4 * 3 + 1;

// The data after the first key in answer (8-bit text ending at its first
// zero byte), decoded, followed by one zero byte; out holds decodedCapacity
// bytes. Returns the number of bytes written, or -1 when the key is not there.
int decodeAnswerData(const char* answer, const AnswerKey& key, uint8_t* out);

// Marks, in text, the characters of an encoded frame that starts at
// frameStart and carry a password (markFrameSecrets): every group of four
// characters that holds one of its bytes. kind is the frame's request kind.
void markEncodedSecrets(std::size_t textSize, std::size_t frameStart, uint8_t kind, bool* secret);

// Feeds the bytes of decodeAnswerData to parser. False when the key
// is not there.
bool decodeAnswer(const char* answer, const AnswerKey& key, ReplyParser& parser);

} // namespace RequestFormat
