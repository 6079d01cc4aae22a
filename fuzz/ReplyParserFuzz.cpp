// SPDX-License-Identifier: GPL-3.0-or-later
// The reply parser fed a byte stream with idle ticks, resets and new
// expectations between its bytes.
//
// Input: eight bytes that set up what the parser expects, then the stream.
//   0     bit 0 exact length, bit 1 a "WRL: " line answers, bit 2 no
//         destination, bits 3 and 4 replies owed, bit 5 the expectation of a
//         request chunk (expectationFor) instead of a direct one, bit 6 start
//         with nothing expected
//   1     kind
//   2, 3  length, little-endian: direct, the room at the destination; a
//         chunk, its length
//   4-6   a chunk's position in the transfer buffer, little-endian
//   7     a chunk's command: bit 0 set a write, else a read
// In the stream 0xFE escapes: FE FE is the byte 0xFE; FE n is n + 1 ticks
// when n is below 0x80, a reset below 0xC0, nothing expected below 0xE0 and
// the expectation armed anew from 0xE0 on.
//
// Checked: data land only inside the destination the expectation names (the
// bytes around it keep their guard value) and only while it is armed; the
// idle count stays within 0 to ReplyParser::idleLimit; the state is one of
// the parser's; a reply answers only an armed expectation that it fits.
#include "FuzzCheck.h"
#include "link/ReplyParser.h"
#include "link/TransferBuffer.h"

#include <memory>

namespace {

constexpr std::size_t setupSize = 8;
constexpr uint8_t escape = 0xFE;

bool isParserState(int state) {
    return (state >= 0 && state <= 8) || (state >= 100 && state <= 103);
}

// What the destinations hold before any reply: the guard value, so that a
// byte stored where no reply may store it shows.
constexpr uint8_t untouched = GuardedBuffer::guardByte;

// One transfer buffer for the whole run: the chunks' expectations point into it.
TransferBuffer& transferBuffer() {
    static const std::unique_ptr<TransferBuffer> buffer = std::make_unique<TransferBuffer>();
    return *buffer;
}

// The transfer buffer outside [from, from + count) still holds the fill; a
// chunk may lie beyond the buffer's end.
bool untouchedOutside(const TransferBuffer& buffer, std::size_t from, std::size_t count) {
    const uint8_t* bytes = buffer.data();
    const std::size_t start = std::min(from, TransferBuffer::size);
    const std::size_t end = std::min(from + count, TransferBuffer::size);
    const auto isFill = [](uint8_t b) { return b == untouched; };
    return std::all_of(bytes, bytes + start, isFill) &&
           std::all_of(bytes + end, bytes + TransferBuffer::size, isFill);
}

class ParserRig {
  public:
    explicit ParserRig(const uint8_t* setup) {
        const uint8_t flags = setup[0];
        const uint32_t length = setup[2] | (setup[3] << 8);
        chunkMode_ = flags & 0x20;
        if (chunkMode_) {
            DeviceRequest chunk;
            chunk.kind = setup[1];
            chunk.length = length;
            chunk.command = (setup[7] & 1) ? 'w' : 'r';
            const std::size_t raw = setup[4] | (setup[5] << 8) | (setup[6] << 16);
            // A little beyond the buffer too: such a chunk has no room at all.
            position_ = raw % (TransferBuffer::size + 64);
            TransferBuffer& buffer = transferBuffer();
            buffer.bytes.fill(untouched);
            expectation_ = expectationFor(chunk, buffer, position_);
            checkChunkExpectation(chunk);
        } else {
            // Room for length bytes and the 0 after them.
            direct_ = std::make_unique<GuardedBuffer>(length + 1);
            std::fill(direct_->data(), direct_->data() + direct_->size(), untouched);
            expectation_.kind = setup[1];
            expectation_.exactLength = flags & 0x01;
            expectation_.length = length;
            expectation_.destination = (flags & 0x04) ? nullptr : direct_->data();
            expectation_.lineAnswers = flags & 0x02;
            expectation_.owed = (flags >> 3) & 0x03;
        }
        if (flags & 0x40)
            disarm();
        else
            arm();
    }

    void run(const uint8_t* stream, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            if (stream[i] != escape) {
                feed(stream[i]);
            } else if (i + 1 < size) {
                control(stream[++i]);
            }
            checkParser();
        }
        checkNothingStoredUnarmed();
        checkDestination();
    }

  private:
    void arm() {
        checkNothingStoredUnarmed();
        parser_.expect(expectation_);
        armed_ = true;
    }

    // While nothing is expected every reply is dropped: the destination keeps
    // what it held when the expectation ended, also under a reply that had
    // begun before.
    void disarm() {
        if (armed_ && expectation_.destination != nullptr)
            heldUnarmed_.assign(expectation_.destination,
                                expectation_.destination + expectation_.length + 1);
        parser_.expectNothing();
        armed_ = false;
    }

    void checkNothingStoredUnarmed() const {
        if (armed_ || heldUnarmed_.empty()) return;
        fuzzCheck(std::equal(heldUnarmed_.begin(), heldUnarmed_.end(), expectation_.destination),
                  "no data stored while nothing is expected");
    }

    void control(uint8_t op) {
        if (op == escape) {
            feed(escape);
        } else if (op < 0x80) {
            for (int t = 0; t <= op; ++t) {
                parser_.tick();
                checkParser();
            }
        } else if (op < 0xC0) {
            parser_.reset();
        } else if (op < 0xE0) {
            disarm();
        } else {
            arm();
        }
    }

    void feed(uint8_t byte) {
        const int state = parser_.state();
        const uint32_t answered = parser_.answered();
        parser_.parseByte(byte);
        if (parser_.answered() != answered) checkAnswer(state);
    }

    void checkParser() const {
        fuzzCheck(parser_.idleTicks() >= 0 && parser_.idleTicks() <= ReplyParser::idleLimit,
                  "idle ticks within 0 and the idle limit");
        fuzzCheck(isParserState(parser_.state()), "a state of the parser");
        fuzzCheck(parser_.answered() <= parser_.completed(), "no answer without a whole reply");
    }

    // A reply answered the expectation; state is where the parser stood
    // before the byte that completed it.
    void checkAnswer(int state) const {
        checkNothingStoredUnarmed();
        fuzzCheck(armed_, "an answer only while a request waits");
        if (state == 103) {
            fuzzCheck(expectation_.lineAnswers, "a line answers only a request that takes one");
            return;
        }
        const ReplyHeader& header = parser_.header();
        fuzzCheck(header.kind == expectation_.kind, "an answer of the kind asked for");
        if (expectation_.exactLength && header.status == ReplyStatusValue::accepted)
            fuzzCheck(header.length == expectation_.length, "an accepted read of the exact length");
        else
            fuzzCheck(header.length <= expectation_.length, "an answer that fits the room");
        if (expectation_.destination == nullptr)
            fuzzCheck(header.length == 0, "no data answer without a destination");
    }

    // expectationFor keeps a reply inside the buffer and inside its chunk.
    void checkChunkExpectation(const DeviceRequest& chunk) const {
        const bool memory = chunk.kind == RequestKind::memory;
        if (memory && chunk.command == 'r')
            fuzzCheck(expectation_.length == chunk.length, "a memory read expects its chunk");
        if (memory && chunk.command == 'w')
            fuzzCheck(expectation_.length <= chunk.length, "a write's reply stays in its chunk");
        if (expectation_.destination != nullptr) {
            const uint8_t* start = transferBuffer().data();
            fuzzCheck(expectation_.destination == start + position_, "the chunk's own position");
            fuzzCheck(position_ + expectation_.length + 1 <= TransferBuffer::size,
                      "room for the data and their 0 inside the buffer");
        }
    }

    void checkDestination() const {
        const bool stores = expectation_.destination != nullptr;
        if (!chunkMode_) {
            fuzzCheck(direct_->guardsIntact(), "data only inside the destination");
            const uint8_t* region = direct_->data();
            fuzzCheck(stores || std::all_of(region, region + direct_->size(),
                                            [](uint8_t b) { return b == untouched; }),
                      "no data stored without a destination");
            return;
        }
        fuzzCheck(
            untouchedOutside(transferBuffer(), position_, stores ? expectation_.length + 1 : 0),
            "data only inside the chunk's destination");
    }

    ReplyParser parser_;
    ReplyExpectation expectation_;
    bool armed_ = false;
    bool chunkMode_ = false;
    std::size_t position_ = 0;
    std::unique_ptr<GuardedBuffer> direct_;
    std::vector<uint8_t> heldUnarmed_; // the destination when the expectation ended
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < setupSize) return 0;
    ParserRig rig(data);
    rig.run(data + setupSize, size - setupSize);
    return 0;
}
