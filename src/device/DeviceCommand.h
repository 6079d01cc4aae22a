// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "CommandHost.h"
#include "link/DeviceRequest.h"
#include <cstddef>
#include <cstdint>
#include <optional>

class DeviceLink;

// One device command of a page, over the serial link when a port is open and
// through the relay server otherwise.
struct Transfer {
    DeviceRequest request;
    bool write = false;                  // data go to the device
    uint32_t serialChunk = 256;          // 256 for reads, 128 for writes
    uint32_t sendData = 0;               // server path: 0 for reads, the length for writes
    std::optional<std::size_t> position; // server path: where the data are / belong
    bool background = false;             // a repeated reading: not shown as a transfer
    // Serial path: one frame, one wait, no retry. For a request that a
    // repeat would turn against itself (the password change: once the unit
    // took the new password, a repeat under the old one is refused).
    bool once = false;
};

struct Outcome {
    bool ran = false;         // false: another transfer held the link, nothing was sent
    bool serial = false;      // which path ran
    bool completed = false;   // serial: every chunk answered; server: the session ran to its end
    bool replied = false;     // at least one reply arrived (a server session may end without one)
    int sessionResult = 0;    // server path: 1 done, 0 or 6 failed
    uint8_t status = 0;       // ReplyStatus after the transfer
    uint32_t replyLength = 0; // data bytes of the last reply
    bool cancelled = false;   // the user stopped it after a chunk; it is not completed
    uint32_t done = 0;        // bytes of the chunks answered (serial path)
    bool write = false;       // data went to the device

    // A write the user stopped after some of its data had reached the unit.
    bool partlyWritten() const { return write && cancelled && done > 0; }

    // The device accepted the request and its answer is in the transfer buffer.
    bool accepted() const { return completed && replied && status == 'a'; }
    bool refused() const { return completed && replied && status == 'h'; }
    // Neither a reply nor a refusal: the page keeps what it shows.
    bool failed() const { return !completed || !replied; }
};

// A large block through the server in pieces of at most 5632 bytes, each piece
// one session; the data of piece k at position + 5632 k.
struct PieceOutcomes {
    static constexpr int maxPieces = 8;
    int count = 0;
    Outcome pieces[maxPieces];
    bool cancelled = false; // the user stopped it after piece count
    bool allAccepted() const;
};
constexpr uint32_t serverPieceSize = 5632;

// A memory block on either path: the whole block over the serial link, or
// piece by piece through the server.
struct BlockOutcome {
    Outcome whole;        // serial path
    PieceOutcomes pieces; // server path
    // Every part was answered 'a': the block is in the transfer buffer.
    bool accepted() const { return whole.ran ? whole.accepted() : pieces.allAccepted(); }
    bool cancelled() const { return whole.ran ? whole.cancelled : pieces.cancelled; }
    // The unit answered 'h' (wrong password) to the block or one of its pieces.
    bool refused() const;
    // Bytes that reached the unit or came from it before the block ended.
    uint32_t done() const;
};

class DeviceCommand {
  public:
    DeviceCommand(CommandHost& host, DeviceLink& link) : host_(host), link_(link) {}

    // A request with the start byte and the password of the host.
    DeviceRequest request(uint8_t kind, uint8_t command, uint32_t address, uint32_t length) const;
    // True when another transfer holds the link; a command then does not start.
    bool busy() const;
    // Shows text 3 "přenos " (the caller may show its own text instead, showTransferText false),
    // then runs the transfer on the path of the moment.
    Outcome run(const Transfer& transfer, bool showTransferText = true);

    // The usual report: serial texts at once, server texts posted after the
    // session's own. accepted: 5 after a read, 7 after a write. A write
    // cancelled part-way says that the unit holds part of the block.
    void report(const Outcome& outcome, int acceptedText, int serialFailureText,
                int serverFailureText) const;
    // The server path only: 222 for 'a', 9 for 'h', the failure text otherwise.
    void postServerResult(const Outcome& outcome, int failureText) const;

    // The server path of a large block: one session per piece of at most
    // 5632 bytes, piece k at address + 5632 k and transfer-buffer offset
    // 5632 k. Every piece is requested, whatever the others gave; after each,
    // its result is posted (222, 9 or the failure text). A cancel stops after
    // the piece in flight and posts the failure text, or after a write the
    // text that the unit holds part of the block.
    void runPieces(const DeviceRequest& whole, bool write, int failureText, PieceOutcomes& out);
    // A memory block on the path of the moment: text 3, then over the serial
    // link in chunks of 256 (reads) or 128 (writes) with the usual report
    // (5 or 7, 9, failureText), or through the server by runPieces.
    BlockOutcome runBlock(const DeviceRequest& request, bool write, int failureText);
    // The same within a transfer that the caller holds already (a write of
    // several steps): no busy check, no text 3; the block's data are at the
    // start of the transfer buffer.
    BlockOutcome runBlockHeld(const DeviceRequest& request, bool write, int failureText);

    CommandHost& host() const { return host_; }
    DeviceLink& link() const { return link_; }

  private:
    Outcome transferNow(const Transfer& transfer);
    void runPiecesHeld(const DeviceRequest& whole, bool write, int failureText, PieceOutcomes& out);
    // What the unit holds follows every memory transfer: an accepted read is
    // remembered, a write that is not checked afterwards makes it unknown.
    void followMemory(const DeviceRequest& request, std::size_t position, bool accepted);
    // After the pieces of a cancelled block: why the block is not whole.
    void postCancelled(bool partlyWritten, int failureText) const;

    CommandHost& host_;
    DeviceLink& link_;
};
