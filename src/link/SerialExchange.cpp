// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialExchange.h"

#include "LinkTrace.h"
#include "Poster.h"
#include "SerialLink.h"
#include "TransferHold.h"

#include <algorithm>

// Sends requests over the serial port and waits for their replies: a frame is built and written,
// then the wait lasts until the parser's answered count moves or the deadline passes. A block
// transfer repeats this chunk by chunk, with owed_ carrying the replies still outstanding from
// repeated sends into the next expectation. Stale bytes are dropped before the first send, and the
// parser expects nothing once the chunk loop ends.
SerialExchange::SerialExchange(SerialLink& port, ReplyParser& parser, TransferBuffer& buffer,
                               TransferHolds& holds, const Timing& timing)
    : port_(port), parser_(parser), buffer_(buffer), holds_(holds), timing_(timing) {}

void SerialExchange::sendFrame(const DeviceRequest& request, uint32_t n, const uint8_t* data) {
    n = std::min<uint32_t>(n, Frame::maxData);
    const std::size_t size = Frame::build(request, n > 0 ? data : nullptr, n, frame_.data());
    if (trace_) {
        markFrameSecrets(frame_.data(), size, secret_.data());
        trace_->bytes(LinkTrace::Direction::toDevice, frame_.data(), size, secret_.data());
    }
    port_.writePort(frame_.data(), size);
}

ReplyExpectation SerialExchange::expectationFor(const DeviceRequest& chunk,
                                                std::size_t position) const {
    ReplyExpectation expectation = ::expectationFor(chunk, buffer_, position);
    expectation.owed = owed_;
    return expectation;
}

// The order matters: with nothing expected, stale bytes cannot count as an answer, and the closing
// reset discards a frame they left half parsed.
void SerialExchange::dropWaitingBytes() {
    parser_.expectNothing();
    port_.drainInto(parser_);
    parser_.reset();
}

bool SerialExchange::sendAndWait(const DeviceRequest& chunk, uint32_t n, std::size_t position,
                                 Wait::Clock::time_point& deadline) {
    parser_.reset();
    parser_.expect(expectationFor(chunk, position));
    const uint32_t before = parser_.answered();
    // Data are cut at the buffer's end: at position 131000 a chunk of 256 sends only 72 bytes.
    // From 131072 on, the request goes out without data.
    const std::size_t available =
        position < TransferBuffer::size ? TransferBuffer::size - position : 0;
    sendFrame(chunk, static_cast<uint32_t>(std::min<std::size_t>(n, available)),
              position < TransferBuffer::size ? buffer_.at(position) : nullptr);
    ++sends_;
    deadline = timing_.replyDeadline();
    const bool answered = Wait::until([this, before] { return parser_.answered() != before; },
                                      deadline, Wait::Rechecks::eventsOnly);
    // Copied back after a timeout too, so the next try expects only the replies still outstanding.
    owed_ = parser_.owed();
    return answered;
}

void SerialExchange::takeOwedReplies(const DeviceRequest& chunk, Wait::Clock::time_point deadline) {
    ReplyExpectation owedOnly = expectationFor(chunk, 0);
    // Without a destination, late duplicates have no place in the buffer to land, which is why
    // position 0 will do above.
    owedOnly.destination = nullptr;
    parser_.expect(owedOnly);
    Wait::until([this] { return parser_.owed() == 0; }, deadline, Wait::Rechecks::eventsOnly);
    owed_ = parser_.owed();
}

bool SerialExchange::waitReply(const DeviceRequest& request, uint32_t n, std::size_t position) {
    TransferHold hold(holds_);
    sends_ = 0;
    owed_ = 0;
    if (trace_) trace_->transferStarted(request, true);
    dropWaitingBytes();
    Wait::Clock::time_point deadline;
    const bool answered = sendAndWait(request, n, position, deadline);
    parser_.expectNothing();
    return answered;
}

bool SerialExchange::transferBlock(DeviceRequest request, bool sendData, std::size_t position,
                                   uint32_t chunkSize) {
    TransferHold hold(holds_);
    sends_ = 0;
    owed_ = 0;
    cancelled_ = false;
    done_ = 0;
    if (trace_) trace_->transferStarted(request, true);
    const uint32_t total = request.length;
    uint32_t remaining = request.length;
    uint32_t offset = 0;
    uint32_t chunk = std::min(remaining, chunkSize);
    // A write of no bytes succeeds without sending; a read of length 0 still sends one request,
    // because readDue lets the loop run once.
    if (sendData && remaining == 0) return true;
    dropWaitingBytes();
    bool readDue = !sendData;
    bool allAnswered = true;
    while (remaining > 0 || readDue) {
        DeviceRequest piece = request;
        piece.address = request.address + offset;
        piece.length = chunk;
        const uint32_t fittingBefore = parser_.fitting();
        const uint32_t owedBefore = owed_;
        uint32_t chunkSends = 0;
        bool answered = false;
        Wait::Clock::time_point deadline;
        const auto sends = static_cast<uint32_t>(std::max(1, timing_.maxSends));
        // The first send goes out even when the timing has ended; only repeats depend on it.
        while (!answered && chunkSends < (probeMode_ ? 1u : sends) &&
               (chunkSends == 0 || !timing_.ended())) {
            ++chunkSends;
            answered = sendAndWait(piece, sendData ? chunk : 0, position + offset, deadline);
        }
        if (!answered) {
            allAnswered = false;
            break;
        }
        // Every send gets one reply: those this chunk's sends have not had yet
        // are still on their way and must not be taken for the next chunk.
        const uint32_t repliesToThisChunk =
            (parser_.fitting() - fittingBefore) - (owedBefore - owed_);
        // The fitting count includes owed replies, so those are subtracted first. With three
        // sends, fitting up by 2 and owed_ down from 1 to 0, one reply belongs to this chunk and
        // two become owed.
        owed_ += chunkSends > repliesToThisChunk ? chunkSends - repliesToThisChunk : 0;
        // The wait reuses the last send's deadline; what is still missing then stays in owed_ for
        // the next chunk.
        if (owed_ > 0) takeOwedReplies(piece, deadline);
        offset += chunk;
        remaining -= chunk;
        // A length of 600 in chunks of 256 goes as 256, 256 and 88.
        chunk = std::min(remaining, chunkSize);
        readDue = false;
        done_ = offset;
        if (poster_) poster_->transferProgress(offset, total);
        // A cancel that comes during the last chunk changes nothing: the block is complete and
        // counts as answered.
        if (remaining > 0 && holds_.cancelRequested()) {
            cancelled_ = true;
            allAnswered = false;
            break;
        }
    }
    parser_.expectNothing();
    return allAnswered;
}
