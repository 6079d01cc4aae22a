// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/DeviceRequest.h"
#include "link/ReplyParser.h"
#include "link/TransferBuffer.h"
#include "net/RequestFormat.h"

#include <cstddef>
#include <cstdint>

// Which answers of a relay session count, and where their data go.
//
// The server keeps the device's replies in the order the frames were posted,
// so answer i is the reply to frame i: it is fed to the parser with what
// frame i accepts (its kind, its chunk's length) and stored at frame i's
// place. An answer at an index for which no frame was posted answers
// nothing of ours and is dropped unread: its bytes reach neither the parser
// nor the transfer buffer.
//
// The session has the whole reply only when the server announced exactly
// as many answers as frames were posted and each frame got its own fitting
// answer. More answers than frames mean that the server's store holds
// replies this session did not ask for (another client under the same user
// id, or a server out of step); the pairing of answers with frames by index
// then no longer holds, and a reply to someone else's frame of the same
// kind and length would pass for ours. One answer never stands in for
// another: each frame is ticked off on its own.
class RelayAnswers {
  public:
    // Frames whose answers are tracked; the status bits of a session's
    // answers and their count fit one 32-bit code, so no session has more.
    static constexpr uint32_t maxFrames = 31;
    static constexpr uint32_t chunkSize = 256;

    RelayAnswers(TransferBuffer& buffer, ReplyParser& parser) : buffer_(buffer), parser_(parser) {}

    // A new session for request; its answers land from position on.
    void start(const DeviceRequest& request, std::size_t position);
    // Frames are posted in order: the next one has the index framesPosted().
    void framePosted() { ++framesPosted_; }
    // The answer count the server gave.
    void announced(uint32_t answerCount) { announced_ = answerCount; }

    // Answer index as received (zero-terminated), its data after key. Fed to
    // the parser only when a frame with that index was posted; returns whether
    // it was.
    bool take(uint32_t index, const char* answer, const RequestFormat::AnswerKey& key);

    int framesPosted() const { return framesPosted_; }
    // Frames that got their own answer.
    int repliesReceived() const;
    // Every posted frame has its own answer, and the server announced no more.
    bool allRepliesArrived() const;

  private:
    // What answer i may be: the reply to frame i of the request, stored at its chunk's place.
    ReplyExpectation expectationFor(uint32_t index) const;

    TransferBuffer& buffer_;
    ReplyParser& parser_;
    DeviceRequest request_;
    std::size_t position_ = 0;
    int framesPosted_ = 0;
    uint32_t announced_ = 0;
    uint32_t answered_ = 0; // bit i: frame i got its own fitting answer
};
