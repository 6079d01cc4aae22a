// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceCommand.h"

#include "DeviceLink.h"
#include "link/Poster.h"
#include "texts/ToolTexts.h"

// Builds requests and carries them out over the serial port when one is open, otherwise through
// the relay session. run() handles a single transfer and runBlock() a large block, which on the
// server path runPiecesHeld() cuts into pieces; both end in transferNow(), which puts either
// path's result into one Outcome. run() and runPieces() check busy() first and hold the link for
// the transfer, while runBlockHeld() relies on a caller that already holds it. Memory transfers
// through run() and runPieces() also update the link's known contents.
DeviceRequest DeviceCommand::request(uint8_t kind, uint8_t command, uint32_t address,
                                     uint32_t length) const {
    DeviceRequest r;
    r.start = 0xAA;
    r.password = host_.passwordBytes();
    r.kind = kind;
    r.address = address;
    r.length = length;
    r.command = command;
    return r;
}

bool DeviceCommand::busy() const {
    return link_.busy();
}

Outcome DeviceCommand::run(const Transfer& transfer, bool showTransferText) {
    // The default Outcome has ran false, which report() passes over in silence.
    if (busy()) return Outcome{};
    TransferHold hold(link_.holds(), !transfer.background);
    if (showTransferText) host_.showStatusText(3);
    const Outcome outcome = transferNow(transfer);
    // Without a position the data are taken to lie at the start of the transfer buffer.
    followMemory(transfer.request, transfer.position.value_or(0), outcome.accepted());
    return outcome;
}

void DeviceCommand::followMemory(const DeviceRequest& request, std::size_t position,
                                 bool accepted) {
    if (request.kind != RequestKind::memory) return;
    KnownContents& known = link_.knownContents();
    // A write is forgotten whether it was accepted or not, as a failed or cancelled one may have
    // changed part of the memory.
    if (request.command == 'w') {
        known.forget(request.address, request.length);
    } else if (accepted && position + request.length <= TransferBuffer::size) {
        known.record(link_.unitKey(), request.address, link_.transferBuffer() + position,
                     request.length);
    }
}

Outcome DeviceCommand::transferNow(const Transfer& transfer) {
    Outcome outcome;
    outcome.ran = true;
    outcome.write = transfer.write;
    if (link_.portOpen()) {
        outcome.serial = true;
        SerialExchange& exchange = link_.exchange();
        if (transfer.once) {
            outcome.completed = exchange.waitReply(transfer.request,
                                                   transfer.write ? transfer.request.length : 0, 0);
            // One reply stands for the whole transfer, so done is either the full length or 0.
            outcome.done = outcome.completed ? transfer.request.length : 0;
        } else {
            outcome.completed =
                exchange.transferBlock(transfer.request, transfer.write, 0, transfer.serialChunk);
            outcome.cancelled = exchange.lastCancelled();
            outcome.done = exchange.lastDone();
        }
        // Over the serial line a completed transfer has had its reply; only a server session can
        // end without one.
        outcome.replied = outcome.completed;
        outcome.status = exchange.replyStatus();
        outcome.replyLength = link_.parser().header().length;
    } else {
        RelaySession& relay = link_.relay();
        outcome.sessionResult =
            relay.remoteTransferBlock(transfer.request, transfer.sendData, transfer.position);
        outcome.completed = outcome.sessionResult == RelaySession::done;
        // A session whose replies did not all arrive leaves older bytes in the
        // transfer buffer; it is no answer from the device.
        outcome.replied = outcome.completed && relay.allRepliesArrived();
        outcome.status = relay.replyStatus();
        outcome.replyLength = relay.replyHeader().length;
    }
    return outcome;
}

void DeviceCommand::report(const Outcome& outcome, int acceptedText, int serialFailureText,
                           int serverFailureText) const {
    if (!outcome.ran) return;
    if (!outcome.serial) {
        postServerResult(outcome, serverFailureText);
        return;
    }
    // The partly written case must come before failed(): a cancelled write is not completed, so
    // failed() holds for it too and would hide that the unit has part of the block.
    if (outcome.accepted())
        host_.showStatusText(acceptedText);
    else if (outcome.refused())
        host_.showStatusText(9);
    else if (outcome.partlyWritten())
        host_.showStatusLine(toolText(link_.edition(), ToolText::writeCancelled));
    else if (outcome.failed())
        host_.showStatusText(serialFailureText);
}

void DeviceCommand::postServerResult(const Outcome& outcome, int failureText) const {
    Poster* poster = link_.poster();
    if (!poster) return;
    if (outcome.accepted())
        poster->postStatusText(222);
    else if (outcome.refused())
        poster->postStatusText(9);
    else if (outcome.failed())
        poster->postStatusText(failureText);
}

void DeviceCommand::runPieces(const DeviceRequest& whole, bool write, int failureText,
                              PieceOutcomes& out) {
    out.count = 0;
    if (busy()) return;
    TransferHold hold(link_.holds());
    runPiecesHeld(whole, write, failureText, out);
    // Known contents are updated once for the whole block: the pieces lie one after another from
    // buffer offset 0, and a single piece that was not accepted keeps a read from being recorded.
    followMemory(whole, 0, out.allAccepted());
}

void DeviceCommand::runPiecesHeld(const DeviceRequest& whole, bool write, int failureText,
                                  PieceOutcomes& out) {
    out.count = 0;
    for (uint32_t offset = 0; offset < whole.length && out.count < PieceOutcomes::maxPieces;
         offset += serverPieceSize) {
        Transfer piece;
        piece.request = whole;
        piece.request.address = whole.address + offset;
        // For 12000 bytes the offsets are 0, 5632 and 11264, and the last piece has 736 bytes.
        piece.request.length =
            whole.length - offset < serverPieceSize ? whole.length - offset : serverPieceSize;
        piece.write = write;
        piece.sendData = write ? piece.request.length : 0;
        piece.position = offset;
        Outcome& outcome = out.pieces[out.count++];
        outcome = transferNow(piece);
        // transferNow() leaves done at 0 on the server path, so it is filled in here for
        // BlockOutcome::done() to add up.
        if (outcome.accepted()) outcome.done = piece.request.length;
        postServerResult(outcome, failureText);
        // The window's progress bar runs over the whole block, piece by piece.
        if (Poster* poster = link_.poster())
            poster->transferProgress(offset + piece.request.length, whole.length);
        // After the last piece nothing is left to stop, so a cancel that late does not mark the
        // block as cancelled.
        const bool more = offset + serverPieceSize < whole.length;
        if (more && link_.holds().cancelRequested()) {
            out.cancelled = true;
            break;
        }
    }
    // A cancel comes after a piece has run, so a cancelled write has reached the unit.
    if (out.cancelled) postCancelled(write, failureText);
}

void DeviceCommand::postCancelled(bool partlyWritten, int failureText) const {
    Poster* poster = link_.poster();
    if (!poster) return;
    if (partlyWritten)
        poster->postStatusLine(toolText(link_.edition(), ToolText::writeCancelled).toStdString());
    else
        poster->postStatusText(failureText);
}

namespace {
// A whole block over the serial line: chunks of 256 to read, 128 to write.
Transfer serialBlock(const DeviceRequest& request, bool write) {
    Transfer transfer;
    transfer.request = request;
    transfer.write = write;
    transfer.serialChunk = write ? 128 : 256;
    return transfer;
}
} // namespace

BlockOutcome DeviceCommand::runBlockHeld(const DeviceRequest& request, bool write,
                                         int failureText) {
    BlockOutcome out;
    TransferHold hold(link_.holds());
    if (link_.portOpen()) {
        out.whole = transferNow(serialBlock(request, write));
        return out;
    }
    // runPieces() would return at once here, because the link is busy with the caller's transfer.
    // This path, like the serial one above, leaves the known contents as they were, so the caller
    // must see to them.
    runPiecesHeld(request, write, failureText, out.pieces);
    return out;
}

BlockOutcome DeviceCommand::runBlock(const DeviceRequest& request, bool write, int failureText) {
    BlockOutcome out;
    if (busy()) return out;
    if (link_.portOpen()) {
        out.whole = run(serialBlock(request, write));
        report(out.whole, write ? 7 : 5, failureText, failureText);
        return out;
    }
    // run() shows this text itself on the serial path; runPieces() does not.
    host_.showStatusText(3);
    runPieces(request, write, failureText, out.pieces);
    return out;
}

bool BlockOutcome::refused() const {
    // The path that ran decides where to look; when the link was busy neither did, and the empty
    // pieces give false.
    if (whole.ran) return whole.refused();
    for (int i = 0; i < pieces.count; ++i)
        if (pieces.pieces[i].refused()) return true;
    return false;
}

uint32_t BlockOutcome::done() const {
    if (whole.ran) return whole.done;
    uint32_t bytes = 0;
    for (int i = 0; i < pieces.count; ++i)
        bytes += pieces.pieces[i].done;
    return bytes;
}

bool PieceOutcomes::allAccepted() const {
    // Without the count test a block that never started would pass as accepted.
    if (cancelled || count == 0) return false;
    for (int i = 0; i < count; ++i)
        if (!pieces[i].accepted()) return false;
    return true;
}
