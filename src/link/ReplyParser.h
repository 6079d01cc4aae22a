// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DeviceRequest.h"
#include "Frame.h"
#include "ReplyHeader.h"
#include "TransferBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What the request being waited for accepts as its answer, and where the
// answer's data go. A reply answers it only when its kind is the request's
// kind and its length fits: an accepted memory read exactly the chunk asked
// for, anything else no more than the room at the destination.
struct ReplyExpectation {
    uint8_t kind = 0;
    bool exactLength = false;
    uint32_t length = 0; // the exact length, or the room at destination
    // Room for length bytes and the 0 after them; null: a reply with data
    // answers nothing (only owed replies are taken).
    uint8_t* destination = nullptr;
    // A "WRL: " line answers requests that expect no reply data.
    bool lineAnswers = false;
    // Replies still owed to earlier sends: this many fitting replies are taken
    // first, their data unstored; they answer older tries, not this one.
    uint32_t owed = 0;
};

// Turns received bytes, one at a time, into replies: reply frames (header
// sum, line feed, data, data sum, line feed) and "WRL: " lines. A frame or
// line in progress is abandoned after 30 idle ticks. The data of a reply go
// to the destination of the expectation it fits and nowhere else.
class ReplyParser {
  public:
    static constexpr int idleLimit = 30;

    // What the next replies are matched against.
    void expect(const ReplyExpectation& expectation);
    // No request waits: every reply is taken and dropped.
    void expectNothing();
    // Replies still owed of the current expectation.
    uint32_t owed() const { return armed_ ? expectation_.owed : 0; }

    void parseByte(uint8_t byte);
    // One tick without a byte; the count stops at the idle limit.
    void tick() {
        if (idleTicks_ < idleLimit) ++idleTicks_;
    }
    // Back to listening for the start of a frame or line.
    void reset() { state_ = 0; }

    int state() const { return state_; }
    int idleTicks() const { return idleTicks_; }
    // The last decoded header; a "WRL: " line leaves the last frame's with
    // kind 0x0A, as its bytes stand in the header buffer.
    const ReplyHeader& header() const { return header_; }
    uint8_t status() const { return header_.status; }
    const std::array<uint8_t, 18>& lineBuffer() const { return line_; }

    // Counts since the parser was made.
    uint32_t answered() const { return answered_; }      // replies that answered a request
    uint32_t fitting() const { return fitting_; }        // fitting headers, owed ones included
    uint32_t completed() const { return completed_; }    // every whole reply, fitting or not
    uint32_t dropped() const { return droppedHeaders_; } // headers too long for any room

  private:
    enum class Target { store, skip };

    void resetIdle() { idleTicks_ = 0; }
    void decodeHeader();
    // After a header with its line feed: where its data go, or drop it.
    void beginData();
    void finishReply();
    bool fits() const;

    ReplyExpectation expectation_;
    bool armed_ = false;
    int state_ = 0;
    int index_ = 0;
    int headerEnd_ = 15;
    uint8_t checksum_ = 0;
    uint32_t remaining_ = 0;
    int idleTicks_ = 0;
    Target target_ = Target::skip;
    bool answering_ = false; // the frame in progress answers the expectation
    uint8_t* position_ = nullptr;
    std::array<uint8_t, Frame::headerSize> headerBuffer_{};
    std::array<uint8_t, 18> line_{};
    ReplyHeader header_;
    uint32_t answered_ = 0;
    uint32_t fitting_ = 0;
    uint32_t completed_ = 0;
    uint32_t droppedHeaders_ = 0;
};

// What a chunk of a request (as sent) accepts as its answer, stored at
// position in buffer: its kind; exactly its length on a memory read; else no
// more than the room left there, and a reply stored over the data of a memory
// write stays within that chunk, never over the chunks still to be sent. Only
// requests that expect no data (writes, but for the credit enquiry, which
// expects the network's answer) take a "WRL: " line for their answer.
ReplyExpectation expectationFor(const DeviceRequest& chunk, TransferBuffer& buffer,
                                std::size_t position);
