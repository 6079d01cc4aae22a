// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordChange.h"

#include "device/DeviceLink.h"
#include "link/DeviceRequest.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "texts/Texts.h"

namespace {
constexpr uint32_t passwordAddress = 0x80;
constexpr uint32_t passwordBlockSize = 5;
constexpr int passwordLength = 4;
} // namespace

bool newPasswordValid(const QString& newPassword, const QString& confirmation) {
    return newPassword == confirmation && newPassword.size() == passwordLength;
}

void changePassword(PageHost& host, DeviceLink& link, const QString& newPassword,
                    const QString& confirmation) {
    if (link.busy()) return;
    if (!newPasswordValid(newPassword, confirmation)) {
        host.prompts().message(host.text(34));
        return;
    }
    const std::array<uint8_t, 4> bytes =
        passwordBytes(reinterpret_cast<const char16_t*>(newPassword.utf16()), newPassword.size());
    uint8_t* buffer = link.transferBuffer();
    std::copy(bytes.begin(), bytes.end(), buffer);
    buffer[passwordLength] = 0;

    DeviceRequest request;
    request.password = host.passwordBytes();
    request.kind = RequestKind::newPassword;
    request.address = passwordAddress;
    request.length = passwordBlockSize;
    request.command = 'w';
    host.showStatusText(3);
    SerialExchange& exchange = link.exchange();
    if (!exchange.waitReply(request, passwordBlockSize, 0)) {
        host.showStatusText(6);
        return;
    }
    if (exchange.replyStatus() == ReplyStatusValue::accepted)
        host.showStatusText(7);
    else if (exchange.replyStatus() == ReplyStatusValue::wrongPassword)
        host.showStatusText(9);
}
