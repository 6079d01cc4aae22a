// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplyParser.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char linePrefix[] = "WRL: ";
constexpr int linePrefixLength = 5;
constexpr int lineTextLimit = 17;
} // namespace

void ReplyParser::expect(const ReplyExpectation& expectation) {
    expectation_ = expectation;
    armed_ = true;
}

void ReplyParser::expectNothing() {
    armed_ = false;
    expectation_ = {};
    // A reply begun for the request that waited goes on to its end unstored
    // and answers nothing: the buffer may hold other data by then.
    target_ = Target::skip;
    answering_ = false;
}

void ReplyParser::decodeHeader() {
    const auto& h = headerBuffer_;
    header_.start = h[0];
    for (int i = 0; i < 4; ++i)
        header_.bytes[i] = h[1 + i];
    header_.kind = h[5];
    header_.address = Frame::getLe32(&h[6]);
    header_.length = Frame::getLe32(&h[10]);
    header_.status = h[14];
}

bool ReplyParser::fits() const {
    if (!armed_ || header_.kind != expectation_.kind) return false;
    // Only an accepted reply brings the data asked for; a refusal ('h')
    // answers the request with none.
    const bool accepted = header_.status == ReplyStatusValue::accepted;
    return expectation_.exactLength && accepted ? header_.length == expectation_.length
                                                : header_.length <= expectation_.length;
}

void ReplyParser::beginData() {
    // No reply of the device carries more than a frame can; a longer length
    // is a damaged or foreign header, and counting its bytes would swallow
    // the replies that follow.
    if (header_.length > Frame::maxData) {
        ++droppedHeaders_;
        state_ = 0;
        return;
    }
    answering_ = false;
    target_ = Target::skip;
    if (fits()) {
        ++fitting_;
        if (expectation_.owed > 0) {
            --expectation_.owed;
        } else if (expectation_.destination != nullptr) {
            answering_ = true;
            position_ = expectation_.destination;
            target_ = Target::store;
        } else {
            // Data with nowhere to go answer nothing; a reply without data does.
            answering_ = header_.length == 0;
        }
    }
    if (header_.length == 0) {
        finishReply();
        state_ = 0;
        return;
    }
    remaining_ = header_.length;
    checksum_ = 0;
    state_ = 6;
}

void ReplyParser::finishReply() {
    ++completed_;
    if (answering_) {
        ++answered_;
        // The request has its answer. Another reply to it (a retry's) is
        // taken but not stored: cut short by the next request, its data and
        // their closing 0 would land in the answered chunk.
        expectation_.destination = nullptr;
    }
    answering_ = false;
}

void ReplyParser::parseByte(uint8_t byte) {
    if (idleTicks_ >= idleLimit) state_ = 0;

    auto& header = headerBuffer_;
    switch (state_) {
    case 0:
        index_ = 0;
        if (byte == 0xAA) {
            header[0] = 0xAA;
            checksum_ = 0xAA;
            index_ = 1;
            headerEnd_ = 15;
            resetIdle();
            state_ = 1;
        } else if (byte == 'W') {
            line_[0] = 'W';
            index_ = 1;
            resetIdle();
            state_ = 100;
        }
        return;
    case 1:
        header[index_++] = byte;
        checksum_ += byte;
        resetIdle();
        if (index_ == 5) state_ = 2;
        return;
    case 2:
        header[5] = byte;
        checksum_ += byte;
        index_ = 6;
        resetIdle();
        state_ = 3;
        return;
    case 3:
        header[index_++] = byte;
        checksum_ += byte;
        resetIdle();
        if (index_ == headerEnd_) state_ = 4;
        return;
    case 4:
        resetIdle();
        if (byte != checksum_) {
            state_ = 0;
            return;
        }
        header[15] = byte;
        index_ = 16;
        state_ = 5;
        return;
    case 5:
        resetIdle();
        if (byte != 0x0A) {
            state_ = 0;
            return;
        }
        header[16] = 0x0A;
        index_ = 17;
        decodeHeader();
        beginData();
        return;
    case 6:
        checksum_ += byte;
        --remaining_;
        if (target_ == Target::store) {
            // The length fits the room, which keeps a byte for this 0.
            *position_++ = byte;
            *position_ = 0;
        }
        resetIdle();
        if (remaining_ == 0) state_ = 7;
        return;
    case 7:
        resetIdle();
        state_ = byte == checksum_ ? 8 : 0;
        return;
    case 8:
        if (byte == 0x0A) finishReply();
        answering_ = false;
        state_ = 0;
        return;
    case 100:
        line_[index_++] = byte;
        line_[index_] = 0;
        resetIdle();
        if (index_ == linePrefixLength) {
            const bool prefixMatches = std::memcmp(line_.data(), linePrefix, linePrefixLength) == 0;
            state_ = prefixMatches ? 101 : 0;
            if (prefixMatches) index_ = 0;
        }
        return;
    case 101:
        resetIdle();
        if (byte == 0x0D) {
            ++index_;
            state_ = 103;
            return;
        }
        // The text after the prefix reuses the buffer from its start, a 0 always behind it.
        line_[index_++] = byte;
        line_[index_] = 0;
        if (index_ == lineTextLimit) state_ = 102;
        return;
    case 102:
        resetIdle();
        state_ = byte == 0x0D ? 103 : 0;
        return;
    case 103:
        resetIdle();
        if (byte == 0x0A) {
            header[5] = 0x0A;
            decodeHeader();
            ++completed_;
            if (armed_ && expectation_.lineAnswers) ++answered_;
        }
        state_ = 0;
        return;
    default:
        state_ = 0;
        return;
    }
}

ReplyExpectation expectationFor(const DeviceRequest& chunk, TransferBuffer& buffer,
                                std::size_t position) {
    const bool memory = chunk.kind == RequestKind::memory;
    const bool write = chunk.command == 'w';
    const std::size_t room = TransferBuffer::roomAt(position);
    ReplyExpectation expectation;
    expectation.kind = chunk.kind;
    expectation.exactLength = memory && !write;
    if (expectation.exactLength)
        expectation.length = chunk.length;
    else
        expectation.length =
            static_cast<uint32_t>(memory ? std::min<std::size_t>(chunk.length, room) : room);
    if (position < TransferBuffer::size && expectation.length <= room)
        expectation.destination = buffer.at(position);
    expectation.lineAnswers = write && chunk.kind != RequestKind::credit;
    return expectation;
}
