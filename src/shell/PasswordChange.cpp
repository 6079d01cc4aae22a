#include "PasswordChange.h"

#include "link/Cfin.h"
#include "link/DeviceRequest.h"
#include "link/LinkShared.h"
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

void changePassword(PageHost& host, Cfin& link, const QString& newPassword,
                    const QString& confirmation) {
    LinkShared& shared = linkShared();
    if (shared.transferRunning()) return;
    if (!newPasswordValid(newPassword, confirmation)) {
        host.prompts().message(loadText(34));
        return;
    }
    TransferHold hold;
    const std::array<uint8_t, 4> bytes =
        passwordBytes(reinterpret_cast<const char16_t*>(newPassword.utf16()), newPassword.size());
    std::copy(bytes.begin(), bytes.end(), shared.transferBuffer.begin());
    shared.transferBuffer[passwordLength] = 0;

    DeviceRequest request;
    request.password = host.passwordBytes();
    request.kind = RequestKind::newPassword;
    request.address = passwordAddress;
    request.length = passwordBlockSize;
    request.command = 'w';
    host.showStatusText(3);
    if (!link.waitReply(request, passwordBlockSize, 0)) {
        host.showStatusText(6);
        return;
    }
    if (shared.replyStatus() == ReplyStatusValue::accepted)
        host.showStatusText(7);
    else if (shared.replyStatus() == ReplyStatusValue::wrongPassword)
        host.showStatusText(9);
}
