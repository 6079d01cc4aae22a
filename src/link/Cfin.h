#pragma once
#include "DeviceRequest.h"
#include "LinkShared.h"
#include "ReplyHeader.h"
#include <cstddef>
#include <cstdint>

// The link object: a reply parser of its own, and the request side of the
// serial path (sendFrame, waitReply, transferBlock).
class Cfin {
  public:
    explicit Cfin(LinkShared& shared = linkShared()) : shared_(shared) {}

    // Takes one received byte (reply frames and "WRL: " lines).
    void parseByte(uint8_t byte);
    void decodeHeader();
    void resetParser() { state_ = 0; }
    int parserState() const { return state_; }
    const ReplyHeader& header() const { return header_; }
    // Replies this parser has completed since it was made.
    uint32_t completedReplies() const { return completedReplies_; }

    // Writes one request frame to the open port; data == nullptr or n == 0 sends no data part.
    void sendFrame(const DeviceRequest& request, uint32_t n, const uint8_t* data);
    // Sends the frame and waits for a reply until the second change of the
    // clock's seconds; reply data land at position (an offset in the transfer buffer).
    bool waitReply(const DeviceRequest& request, uint32_t n, std::size_t position);
    // Moves a block in chunks, each chunk sent up to 11 times (once in probe mode).
    bool transferBlock(DeviceRequest request, bool sendData, std::size_t position, uint32_t chunk);

  private:
    void resetIdle() { shared_.idleTicks = 0; }
    void completeReply();

    LinkShared& shared_;
    int state_ = 0;
    int index_ = 0;
    int headerEnd_ = 15;
    uint8_t checksum_ = 0;
    int32_t remaining_ = 0;
    ReplyHeader header_;
    uint32_t completedReplies_ = 0;
};
