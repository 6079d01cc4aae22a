// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHost.h"

#include "link/DeviceRequest.h"
#include "texts/Texts.h"

TestHost::TestHost(const Edition& edition, const Timing& timing)
    : edition_(edition), test_(edition, timing) {
    // Relay messages land in messages, together with the message boxes of the pages.
    test_.link.relay().showMessage = [this](const QString& text) { message(text); };
}

std::array<uint8_t, 4> TestHost::passwordBytes() const {
    return ::passwordBytes(reinterpret_cast<const char16_t*>(password.utf16()),
                           static_cast<std::size_t>(password.size()));
}

void TestHost::showStatusText(int textNumber) {
    // Goes through showStatusLine, so numbered texts also reach status and statusHistory.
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
    // The folder is recorded even when the script is empty and the dialog counts as cancelled.
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString TestHost::saveFileName(const QString& title, const QString& folder, const QString& filter,
                               const QString& suffix) {
    // Save dialogs share the answers and the folder record of open dialogs, so a script follows
    // the order of the calls.
    return openFileName(title, folder, filter, suffix);
}

// An unguarded write asks nothing: it neither counts in unitWritesPrepared nor uses up a scripted
// answer.
bool TestHost::writeToUnit(std::vector<UnitWrite::Block> blocks, bool guarded) {
    if (guarded) {
        ++unitWritesPrepared;
        const bool answer = unitWriteAnswers.empty() || unitWriteAnswers.front();
        if (!unitWriteAnswers.empty()) unitWriteAnswers.pop_front();
        // A refused write returns before perform, so lastWrite still holds the outcome of the
        // write before it.
        if (!answer) return false;
    }
    DeviceCommand command(*this, link());
    // The outcome is kept whole, so a test can look further than the bool returned; the options
    // come from settings_, which setWriteChangesOnly and reloadSettings change.
    lastWrite =
        UnitWrite::perform(command, blocks, {settings_.writeChangesOnly, settings_.verifyWrites});
    return lastWrite.ok();
}

bool TestHost::ask(const QString& question, const QString& details, bool defaultYes) {
    // Recorded before the answer is chosen, so a question that falls back to its default is on
    // record too.
    questions.push_back({question, details, defaultYes});
    if (answers.empty()) return defaultYes;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

int TestHost::chooseRow(const QString&, const QStringList&, const QList<QStringList>& rows) {
    choices << rows;
    if (rowAnswers.empty()) return -1;
    const int row = rowAnswers.front();
    rowAnswers.pop_front();
    return row;
}

void TestHost::showList(const QString& title, const QString& text,
                        const std::function<void()>& save) {
    // Only whether a save was offered is kept, not the callback, which may refer to things that
    // end with this call.
    lists.push_back({title, text, static_cast<bool>(save)});
    // No scripted answer means the list is shown and closed without saving.
    if (saveListAnswers.empty()) return;
    const bool saving = saveListAnswers.front();
    saveListAnswers.pop_front();
    // A scripted yes is used up even when no save was offered, and then does nothing.
    if (saving && save) save();
}

int TestHost::choose(const QString& question, const QString& details, const QStringList& answers,
                     int defaultAnswer) {
    offers.push_back({question, details, answers, defaultAnswer});
    // With offerAnswers empty, a defaultAnswer of -1 comes back as a cancel; a scripted index is
    // returned without a check against the size of answers.
    if (offerAnswers.empty()) return defaultAnswer;
    const int answer = offerAnswers.front();
    offerAnswers.pop_front();
    return answer;
}
