// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of one relay session: which of them the session takes, and
// what they leave in the transfer buffer.
//
// Input: byte 0 is the request's kind, byte 1 its command (bit 0 set 'w',
// else 'r'), bytes 2 and 3 its length (little-endian, modulo 32 * 256 + 1),
// byte 4 the data position in units of 256 bytes, byte 5 the answer count
// the server announces (modulo 32); the rest are the answers as received,
// answer i the i-th text between zero bytes (fewer texts: the later answers
// never came).
//
// Checked: the session counts the read exactly when the server announced as
// many answers as frames were posted and each frame's own answer, taken on
// its own, answers it; an answer past the frames reaches neither the parser
// nor the buffer (the session ends as if it had never come); the answers to
// a memory request land only inside its chunks.
#include "FuzzCheck.h"
#include "net/RelayAnswers.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RequestFormat;

constexpr std::size_t setupSize = 6;
constexpr uint8_t untouched = 0xEE;

struct Session {
    DeviceRequest request;
    std::size_t position = 0;
    uint32_t frames = 0;
    uint32_t announced = 0;
    std::vector<std::string> answers;
};

Session sessionOf(const uint8_t* data, std::size_t size) {
    Session s;
    s.request.start = 0xAA;
    s.request.password = {'0', '9', '5', '8'};
    s.request.kind = data[0];
    s.request.command = (data[1] & 1) ? 'w' : 'r';
    s.request.address = 0x800;
    s.request.length = (data[2] | uint32_t{data[3]} << 8) % (32 * RelayAnswers::chunkSize + 1);
    s.position = std::size_t{data[4]} * RelayAnswers::chunkSize;
    s.announced = data[5] % 32u;
    // A read posts one frame even without a length; a write one per chunk of its data.
    const uint32_t chunks =
        (s.request.length + RelayAnswers::chunkSize - 1) / RelayAnswers::chunkSize;
    s.frames = s.request.command == 'r' ? std::max(chunks, 1u) : chunks;
    std::string answer;
    for (std::size_t i = setupSize; i < size; ++i) {
        if (data[i] != 0) {
            answer.push_back(static_cast<char>(data[i]));
            continue;
        }
        s.answers.push_back(answer);
        answer.clear();
    }
    if (size > setupSize) s.answers.push_back(answer);
    return s;
}

AnswerKey keyOf(uint32_t index) {
    RequestText request;
    AnswerKey key;
    buildRequest(request, {"relay.example", "ID"}, "dr?", makeRnd(0), Parameter::answer,
                 static_cast<int>(index), DeviceRequest{}, nullptr, key);
    return key;
}

// The answers downloaded: every announced one that came, or only those below
// limit. The session's verdict stays in answers.
void download(const Session& s, RelayAnswers& answers, uint32_t limit) {
    answers.start(s.request, s.position);
    for (uint32_t i = 0; i < s.frames; ++i)
        answers.framePosted();
    answers.announced(s.announced);
    for (uint32_t i = 0; i < s.announced && i < limit && i < s.answers.size(); ++i) {
        const bool fed = answers.take(i, s.answers[i].c_str(), keyOf(i));
        fuzzCheck(fed == (i < s.frames), "an answer is fed exactly when its frame was posted");
    }
}

// Whether answer i on its own answers frame i: a parser of its own, armed
// for that frame's chunk alone, and a buffer of its own.
bool ownAnswer(const Session& s, uint32_t i, TransferBuffer& scratch) {
    if (i >= s.announced || i >= s.answers.size()) return false;
    DeviceRequest chunk = s.request;
    const uint32_t offset = RelayAnswers::chunkSize * i;
    chunk.address += offset;
    chunk.length =
        std::min(s.request.length - std::min(s.request.length, offset), RelayAnswers::chunkSize);
    ReplyParser parser;
    parser.expect(::expectationFor(chunk, scratch, s.position + offset));
    decodeAnswer(s.answers[i].c_str(), keyOf(i), parser);
    return parser.answered() > 0;
}

struct Buffers {
    TransferBuffer all, ownOnly, scratch;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < setupSize) return 0;
    const Session s = sessionOf(data, size);
    static const auto buffers = std::make_unique<Buffers>();
    buffers->all.bytes.fill(untouched);
    buffers->ownOnly.bytes.fill(untouched);

    ReplyParser parser;
    RelayAnswers answers(buffers->all, parser);
    download(s, answers, RelayAnswers::maxFrames);

    int own = 0;
    bool everyFrame = s.frames >= 1 && s.frames <= RelayAnswers::maxFrames;
    for (uint32_t i = 0; i < s.frames && i < RelayAnswers::maxFrames; ++i) {
        const bool answered = ownAnswer(s, i, buffers->scratch);
        own += answered ? 1 : 0;
        everyFrame = everyFrame && answered;
    }
    fuzzCheck(answers.repliesReceived() == own, "a frame counts only its own answer");
    fuzzCheck(answers.allRepliesArrived() == (everyFrame && s.announced == s.frames),
              "the read counts exactly when each frame, and no more, got its own answer");

    ReplyParser ownParser;
    RelayAnswers ownAnswers(buffers->ownOnly, ownParser);
    download(s, ownAnswers, s.frames);
    fuzzCheck(buffers->all.bytes == buffers->ownOnly.bytes,
              "an answer past the frames leaves nothing in the buffer");
    fuzzCheck(parser.completed() == ownParser.completed() &&
                  parser.status() == ownParser.status() &&
                  parser.header().length == ownParser.header().length,
              "an answer past the frames never reaches the parser");

    if (s.request.kind == RequestKind::memory) {
        const auto& bytes = buffers->all.bytes;
        const std::size_t end = std::min(s.position + s.request.length + 1, bytes.size());
        const auto outside = [](uint8_t b) { return b == untouched; };
        fuzzCheck(
            std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(s.position),
                        outside) &&
                std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end(), outside),
            "a memory request's answers land inside its chunks");
    }
    return 0;
}
