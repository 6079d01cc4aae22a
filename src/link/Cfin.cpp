/*
 * Turns the byte stream from the device into replies and sends block transfers to it piece by
 * piece. parseByte advances a state machine by one byte per call and collects either a binary
 * frame starting with 0xAA or a text line starting with "WRL: " in the shared buffers. A finished
 * reply goes through completeReply to the poster. In the other direction transferBlock cuts a
 * request into chunks, and waitReply sends each one and waits for replyArrived. Both sides share
 * dataPosition, which waitReply must set before the frame goes out.
 */
#include "Cfin.h"

#include "Frame.h"
#include "Poster.h"
#include "SerialLink.h"
#include "platform/Wait.h"

#include <cstring>

namespace {
constexpr int idleLimit = 30;
constexpr char linePrefix[] = "WRL: ";
constexpr int linePrefixLength = 5;
constexpr int lineTextLimit = 17;
constexpr std::size_t lastDataSlot = LinkShared::transferBufferSize - 1; // kept for the closing 0
} // namespace

void Cfin::completeReply() {
    ++completedReplies_;
    if (shared_.poster) shared_.poster->postReplyDone();
}

// Multi-byte fields are little-endian: address in bytes 6 to 9, length in 10 to 13, with the
// status at 14. The copy in shared_ is what other holders of the link data see.
void Cfin::decodeHeader() {
    const auto& h = shared_.headerBuffer;
    header_.start = h[0];
    for (int i = 0; i < 4; ++i)
        header_.bytes[i] = h[1 + i];
    header_.kind = h[5];
    header_.address = Frame::getLe32(&h[6]);
    header_.length = Frame::getLe32(&h[10]);
    header_.status = h[14];
    shared_.replyHeader = header_;
}

void Cfin::parseByte(uint8_t byte) {
    // After a pause of idleLimit ticks a half-read frame is given up, and the current byte is
    // examined as a possible first byte.
    if (shared_.idleTicks >= idleLimit) state_ = 0;
    // Keeps dataPosition + 1 inside the buffer for the closing 0 written in state 6.
    if (shared_.dataPosition >= lastDataSlot) shared_.dataPosition = 0;

    auto& header = shared_.headerBuffer;
    auto& line = shared_.lineBuffer;
    switch (state_) {
    case 0:
        index_ = 0;
        if (byte == 0xAA) {
            header[0] = 0xAA;
            // The start byte is part of the header checksum, while the data get a sum of their
            // own, started at 0 in state 5.
            checksum_ = 0xAA;
            index_ = 1;
            headerEnd_ = 15;
            resetIdle();
            state_ = 1;
        } else if (byte == 'W') {
            line[0] = 'W';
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
        // A reply without data is complete at its header; otherwise data, checksum and 0x0A must
        // still follow.
        if (header_.length != 0) {
            remaining_ = static_cast<int32_t>(header_.length);
            checksum_ = 0;
            state_ = 6;
        } else {
            completeReply();
            state_ = 0;
        }
        return;
    case 6: {
        checksum_ += byte;
        --remaining_;
        auto& buffer = shared_.transferBuffer;
        buffer[shared_.dataPosition] = byte;
        buffer[shared_.dataPosition + 1] = 0;
        ++shared_.dataPosition;
        resetIdle();
        if (remaining_ == 0) state_ = 7;
        return;
    }
    case 7:
        resetIdle();
        // A wrong checksum drops the frame silently, so the waiting side runs into its time limit
        // and transferBlock repeats the piece.
        state_ = byte == checksum_ ? 8 : 0;
        return;
    case 8:
        if (byte == 0x0A) completeReply();
        state_ = 0;
        return;
    case 100:
        line[index_++] = byte;
        line[index_] = 0;
        resetIdle();
        if (index_ == linePrefixLength) {
            const bool prefixMatches = std::memcmp(line.data(), linePrefix, linePrefixLength) == 0;
            state_ = prefixMatches ? 101 : 0;
            if (prefixMatches) index_ = 0;
        }
        return;
    case 101:
        resetIdle();
        if (byte == 0x0D) {
            // The index moves past the closing 0; the carriage return itself isn't stored.
            ++index_;
            state_ = 103;
            return;
        }
        // The text after the prefix reuses the buffer from its start, a 0 always behind it.
        line[index_++] = byte;
        line[index_] = 0;
        if (index_ == lineTextLimit) state_ = 102;
        return;
    case 102:
        resetIdle();
        state_ = byte == 0x0D ? 103 : 0;
        return;
    case 103:
        resetIdle();
        if (byte == 0x0A) {
            // A text line has no header, so its kind is set to 0x0A and the other fields repeat
            // what the header buffer held before.
            header[5] = 0x0A;
            decodeHeader();
            completeReply();
        }
        state_ = 0;
        return;
    default:
        state_ = 0;
        return;
    }
}

// Clipping n leaves request.length as it is, so callers should keep chunks within Frame::maxData.
// The frame buffer is static, so calls must not overlap.
void Cfin::sendFrame(const DeviceRequest& request, uint32_t n, const uint8_t* data) {
    static uint8_t frame[Frame::bufferSize];
    if (n > Frame::maxData) n = static_cast<uint32_t>(Frame::maxData);
    const std::size_t size = Frame::build(request, n > 0 ? data : nullptr, n, frame);
    cuart().writePort(frame, size);
}

// The position is set and replyArrived cleared before sending; done afterwards, a quick reply
// could be misplaced or lost. position must not exceed the buffer size, as the difference below is
// unsigned.
bool Cfin::waitReply(const DeviceRequest& request, uint32_t n, std::size_t position) {
    shared_.dataPosition = position;
    if (shared_.mainParser) shared_.mainParser->resetParser();
    shared_.replyArrived = false;
    const std::size_t available = LinkShared::transferBufferSize - position;
    sendFrame(request, n <= available ? n : static_cast<uint32_t>(available),
              shared_.transferBuffer.data() + position);
    // Ends at the second change of the clock's seconds after the frame, or at the reply.
    return Wait::until([this] { return shared_.replyArrived; }, Wait::afterSecondChanges(2));
}

// With a length of 300 and chunks of 128 the pieces are 128, 128 and 44 bytes. A failed piece is
// repeated at the same offset, overwriting whatever part of it had arrived.
bool Cfin::transferBlock(DeviceRequest request, bool sendData, std::size_t position,
                         uint32_t chunkSize) {
    TransferHold hold;
    const uint32_t total = request.length;
    uint32_t remaining = request.length;
    uint32_t offset = 0;
    uint32_t chunk = remaining < chunkSize ? remaining : chunkSize;
    if (sendData && remaining == 0) return true;
    // Lets a read of length 0 still send one request, whereas a write of length 0 has already
    // returned.
    bool readDue = !sendData;
    int failures = 0;
    const uint32_t address = request.address;
    while (remaining > 0 || readDue) {
        DeviceRequest piece = request;
        piece.address = address + offset;
        piece.length = chunk;
        if (waitReply(piece, sendData ? chunk : 0, position + offset)) {
            offset += chunk;
            remaining -= chunk;
            chunk = remaining < chunkSize ? remaining : chunkSize;
            failures = 0;
            readDue = false;
            if (shared_.poster) shared_.poster->transferProgress(offset, total);
            continue;
        }
        ++failures;
        // Gives up on the eleventh failure in a row, since each success resets the count; in probe
        // mode the first failure is enough.
        if (failures > 10 || shared_.probeMode) return false;
    }
    return true;
}
