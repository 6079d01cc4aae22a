// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceRequest.h"
#include "Frame.h"
#include "ReplyParser.h"
#include "TransferBuffer.h"
#include "platform/Timing.h"
#include "platform/ZeroPages.h"

#include <array>
#include <cstddef>
#include <cstdint>

class LinkTrace;
class Poster;
class SerialLink;
class TransferHolds;

// The request side of the serial path: a request frame out, its reply
// awaited on the link's parser, a block moved chunk by chunk with retries.
// A reply counts only when it answers the request waiting for it (see
// ReplyExpectation); replies owed by earlier tries are taken and dropped
// before any reply counts for a later chunk.
class SerialExchange {
  public:
    static constexpr int maxSends = 11; // a chunk is sent at most this often (Timing::maxSends)

    SerialExchange(SerialLink& port, ReplyParser& parser, TransferBuffer& buffer,
                   TransferHolds& holds, const Timing& timing);

    void setPoster(Poster* poster) { poster_ = poster; }
    void setTrace(LinkTrace* trace) { trace_ = trace; }
    // The port probe: a chunk is sent once.
    void setProbeMode(bool on) { probeMode_ = on; }
    bool probeMode() const { return probeMode_; }

    // Writes one request frame to the open port, with n data bytes when data is not null.
    void sendFrame(const DeviceRequest& request, uint32_t n, const uint8_t* data);
    // Sends one request and waits for its answer until the reply deadline;
    // reply data land at position (an offset in the transfer buffer), over
    // the data sent. True when it was answered.
    bool waitReply(const DeviceRequest& request, uint32_t n, std::size_t position);
    // Moves a block of request.length bytes between the device and the
    // transfer buffer at position, in chunks of chunkSize, each sent up to 11
    // times (once in probe mode). True when every chunk was answered; the
    // status of the last reply is then parser().status().
    bool transferBlock(DeviceRequest request, bool sendData, std::size_t position,
                       uint32_t chunkSize);

    ReplyParser& parser() { return parser_; }
    uint8_t replyStatus() const { return parser_.status(); }
    // Sends made by the last transfer (tests and benchmarks).
    uint32_t lastSends() const { return sends_; }
    // The last transfer stopped early because the user cancelled it; the
    // bytes of its chunks that were answered before.
    bool lastCancelled() const { return cancelled_; }
    uint32_t lastDone() const { return done_; }

  private:
    // The expectation of one chunk, with the replies still owed.
    ReplyExpectation expectationFor(const DeviceRequest& chunk, std::size_t position) const;
    // Sends the chunk and waits; owed_ follows the replies taken meanwhile.
    bool sendAndWait(const DeviceRequest& chunk, uint32_t n, std::size_t position,
                     Wait::Clock::time_point& deadline);
    // Waits (until deadline) for the replies still owed to this chunk's sends.
    void takeOwedReplies(const DeviceRequest& chunk, Wait::Clock::time_point deadline);
    // Bytes that came while no request waited are dropped.
    void dropWaitingBytes();

    SerialLink& port_;
    ReplyParser& parser_;
    TransferBuffer& buffer_;
    TransferHolds& holds_;
    const Timing& timing_;
    Poster* poster_ = nullptr;
    LinkTrace* trace_ = nullptr;
    bool probeMode_ = false;
    bool cancelled_ = false;
    uint32_t done_ = 0;
    uint32_t owed_ = 0;
    uint32_t sends_ = 0;
    ZeroPages<uint8_t, Frame::bufferSize> frame_;
    ZeroPages<bool, Frame::bufferSize> secret_;
};
