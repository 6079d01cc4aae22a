#include "TestHost.h"

#include "link/DeviceRequest.h"
#include "texts/Texts.h"

TestHost::TestHost(const Edition& edition, const Timing& timing)
    : edition_(edition), test_(edition, timing) {
    test_.link.relay().showMessage = [this](const QString& text) { message(text); };
}

std::array<uint8_t, 4> TestHost::passwordBytes() const {
    return ::passwordBytes(reinterpret_cast<const char16_t*>(password.utf16()),
                           static_cast<std::size_t>(password.size()));
}

void TestHost::showStatusText(int textNumber) {
    showStatusLine(text(textNumber));
}

void TestHost::showStatusLine(const QString& text) {
    status = text;
    statusHistory << text;
}

void TestHost::setTabCaption(QWidget*, const QString& caption) {
    tabCaptions << caption;
}

QString TestHost::openFileName(const QString&, const QString& folder, const QString&,
                               const QString&) {
    fileDialogFolders << folder;
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString TestHost::saveFileName(const QString& title, const QString& folder, const QString& filter,
                               const QString& suffix) {
    return openFileName(title, folder, filter, suffix);
}
