// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitActions.h"

#include "DeviceLink.h"
#include "HistoryFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// Carries out three short writes to the unit: a new password, a credit enquiry and the clearing of
// the history. Each one gives up while the command is busy, before touching the shared transfer
// buffer. Otherwise it puts its data at the start of that buffer, sends it through runWrite and
// reports the outcome.
constexpr uint32_t actionChunk = 128;
constexpr uint32_t passwordAddress = 0x80;
// The password and its closing zero byte.
constexpr uint32_t passwordBlockSize = UnitActions::passwordLength + 1;

// length bytes from the start of the transfer buffer, written.
Outcome runWrite(DeviceCommand& command, uint8_t kind, uint32_t address, uint32_t length,
                 bool showTransferText = true, bool once = false) {
    Transfer transfer;
    transfer.once = once;
    transfer.request = command.request(kind, 'w', address, length);
    transfer.write = true;
    transfer.serialChunk = actionChunk;
    transfer.sendData = length;
    transfer.position = 0;
    return command.run(transfer, showTransferText);
}
} // namespace

namespace UnitActions {

bool passwordValid(const QString& newPassword) {
    // Counts UTF-16 units, the same measure that changePassword passes on to passwordBytes.
    return newPassword.size() == passwordLength;
}

Outcome changePassword(DeviceCommand& command, const QString& newPassword) {
    // A refused call returns a default Outcome and reports nothing, so the caller has to tell the
    // user why.
    if (command.busy() || !passwordValid(newPassword)) return {};
    const std::array<uint8_t, 4> bytes =
        passwordBytes(reinterpret_cast<const char16_t*>(newPassword.utf16()),
                      static_cast<std::size_t>(newPassword.size()));
    uint8_t* buffer = command.link().transferBuffer();
    std::copy(bytes.begin(), bytes.end(), buffer);
    buffer[passwordLength] = 0;
    const Outcome outcome =
        runWrite(command, RequestKind::newPassword, passwordAddress, passwordBlockSize, true, true);
    // The new password must not stay where a later read could show it.
    std::fill(buffer, buffer + passwordBlockSize, uint8_t{0});
    command.report(outcome, 7, 6, 6);
    return outcome;
}

CreditReading enquireCredit(DeviceCommand& command, const QString& code) {
    CreditReading out;
    if (command.busy()) return out;
    DeviceLink& link = command.link();
    // The code is cut by characters before conversion; the length sent is taken from the converted
    // bytes.
    const std::string bytes =
        Codec::toCodePage(code.left(creditCodeLength), link.edition().codePage);
    std::memcpy(link.transferBuffer(), bytes.data(), bytes.size());
    link.transferBuffer()[bytes.size()] = 0;
    // The closing zero is sent too: "*101#" goes out as 6 bytes. The reply is then read from the
    // same buffer the code was sent from.
    out.outcome =
        runWrite(command, RequestKind::credit, 0, static_cast<uint32_t>(bytes.size() + 1), false);
    if (out.outcome.accepted()) {
        // Only the bytes of this reply: one without data leaves none to show.
        const std::size_t count =
            std::min<std::size_t>(out.outcome.replyLength, TransferBuffer::size);
        out.text = Codec::fromCodePage(link.transferBuffer(), count, link.edition().codePage);
    }
    command.report(out.outcome, 5, 6, 6);
    return out;
}

Outcome clearHistory(DeviceCommand& command) {
    if (command.busy()) return {};
    // Only the header is sent, with the value 0; this write does not overwrite the entries
    // themselves.
    BlockNumber::writeU16(command.link().transferBuffer(), HistoryBlock::header, 0);
    const Outcome outcome = runWrite(command, RequestKind::memory, HistoryBlock::address,
                                     static_cast<uint32_t>(HistoryBlock::header.width));
    command.report(outcome, 7, 6, 223);
    return outcome;
}

} // namespace UnitActions
