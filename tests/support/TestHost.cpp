/*
 * Answers a page's calls without a window: status texts and tab captions are kept for the test to
 * check, file dialogs take their answers from a queue, and the port state comes from the shared
 * cuart().
 */
#include "TestHost.h"

#include "link/DeviceRequest.h"
#include "link/SerialLink.h"
#include "texts/Texts.h"

std::array<uint8_t, 4> TestHost::passwordBytes() const {
    return ::passwordBytes(reinterpret_cast<const char16_t*>(password.utf16()),
                           static_cast<std::size_t>(password.size()));
}

bool TestHost::portOpen() const {
    return cuart().portOpen();
}

void TestHost::showStatusText(int textNumber) {
    showStatusLine(loadText(textNumber));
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
    // With no answer left the dialog counts as cancelled, though its folder is already recorded.
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString TestHost::saveFileName(const QString& title, const QString& folder, const QString& filter,
                               const QString& suffix) {
    // Open and save dialogs use up the same queue, so a script lists its answers in call order.
    return openFileName(title, folder, filter, suffix);
}
