// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitQueries.h"

#include "DeviceLink.h"

#include <algorithm>
#include <cstring>

namespace {
// Asks the unit for its texts, clock and output state, and writes the clock and the outputs, with
// one transfer for each. Requests and replies share the link's transfer buffer: a write fills it
// before the run, and a reading takes its value out only after an accepted outcome. Each query and
// write then reports its outcome as a status text, except that a write finding the command busy
// returns early and reports nothing. keepAsUnits instead files a block read elsewhere under the
// unit's key.
constexpr uint32_t writeChunk = 128;

// Read texts: 5 when accepted, 9 when refused, 6 when it failed.
void reportRead(DeviceCommand& command, const Outcome& outcome) {
    command.report(outcome, 5, 6, 6);
}

Outcome runRead(DeviceCommand& command, uint8_t kind, bool showTransferText = true) {
    Transfer transfer;
    transfer.request = command.request(kind, 'r', 0, 0);
    return command.run(transfer, showTransferText);
}
} // namespace

namespace UnitQueries {

TextReading readText(DeviceCommand& command, uint8_t kind) {
    TextReading out;
    out.outcome = runRead(command, kind);
    // The reply length is cut to the buffer's size before decoding, so a larger figure cannot lead
    // the decoder past the buffer's end.
    if (out.outcome.accepted()) {
        // Only the bytes of this reply: one without data leaves none to show.
        const std::size_t count =
            std::min<std::size_t>(out.outcome.replyLength, TransferBuffer::size);
        DeviceLink& link = command.link();
        out.text = Codec::fromCodePage(link.transferBuffer(), count, link.edition().codePage);
    }
    reportRead(command, out.outcome);
    return out;
}

ClockRead readClock(DeviceCommand& command) {
    ClockRead out;
    out.outcome = runRead(command, RequestKind::clock);
    if (out.outcome.accepted()) {
        std::memcpy(out.reading.data(), command.link().transferBuffer(), out.reading.size());
        // Through the server text 5 shows now and the session's end follows.
        if (!out.outcome.serial) command.host().showStatusText(5);
    }
    reportRead(command, out.outcome);
    return out;
}

Outcome writeClock(DeviceCommand& command, const ClockSetting& setting) {
    // Must come before the copy below, which would otherwise overwrite the data of the transfer
    // that is running.
    if (command.busy()) return {};
    std::memcpy(command.link().transferBuffer(), setting.data(), setting.size());
    Transfer transfer;
    transfer.request = command.request(RequestKind::clock, 'w', 0, setting.size());
    transfer.write = true;
    transfer.serialChunk = writeChunk;
    transfer.sendData = setting.size();
    transfer.position = 0;
    const Outcome outcome = command.run(transfer);
    command.report(outcome, 7, 6, 6);
    return outcome;
}

OutputsRead readOutputs(DeviceCommand& command) {
    OutputsRead out;
    out.outcome = runRead(command, RequestKind::outputs);
    if (out.outcome.accepted())
        out.state = OutputControlBlock::read(command.link().transferBuffer());
    reportRead(command, out.outcome);
    return out;
}

OutputsRead writeOutputs(DeviceCommand& command, const OutputControlBlock::Request& request) {
    OutputsRead out;
    // As in writeClock, nothing may go into the shared buffer while another transfer runs.
    if (command.busy()) return out;
    OutputControlBlock::write(command.link().transferBuffer(), request);
    Transfer transfer;
    transfer.request = command.request(RequestKind::outputs, 'w', 0, OutputControlBlock::size);
    transfer.write = true;
    transfer.serialChunk = writeChunk;
    transfer.sendData = OutputControlBlock::size;
    transfer.position = 0;
    out.outcome = command.run(transfer);
    // By now the unit's answer has taken the request's place in the buffer, so this is the state
    // reported by the unit, not the one asked for.
    if (out.outcome.accepted())
        out.state = OutputControlBlock::read(command.link().transferBuffer());
    reportRead(command, out.outcome);
    return out;
}

// The IMEI reply lands in the transfer buffer before read is used, so read must point to a copy
// elsewhere whenever the unit is not yet known.
void keepAsUnits(DeviceCommand& command, uint32_t address, const uint8_t* read, std::size_t count) {
    DeviceLink& link = command.link();
    if (link.portOpen() && link.unitKey().isEmpty()) {
        const Outcome outcome = runRead(command, RequestKind::imei, false);
        // Without an IMEI the block is not recorded, since it could not be tied to a unit.
        if (!outcome.accepted()) return;
        const std::size_t length = std::min<std::size_t>(outcome.replyLength, TransferBuffer::size);
        const QString imei =
            Codec::fromCodePage(link.transferBuffer(), length, link.edition().codePage);
        link.noteImeiRead(imei.left(DeviceLink::imeiLength));
    }
    // The key is fetched anew here, because the IMEI noted above may only now have supplied it.
    link.knownContents().record(link.unitKey(), address, read, count);
}

} // namespace UnitQueries
