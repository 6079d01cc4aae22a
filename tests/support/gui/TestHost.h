// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/Settings.h"
#include "support/TestLink.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

// Stands in for the main window in page tests that need no window: a device
// link of its own, a status field, a password field, and prompts answered
// from a script.
class TestHost : public PageHost, public Prompts {
  public:
    explicit TestHost(const Edition& edition = Edition::czech(),
                      const Timing& timing = fastPollTiming());

    std::array<uint8_t, 4> passwordBytes() const override;
    DeviceLink& link() override { return test_.link; }
    const Edition& edition() const override { return edition_; }
    const AppSettings& settings() const override { return settings_; }
    QString programFolder() const override { return folder; }
    void showStatusText(int textNumber) override;
    void showStatusLine(const QString& text) override;
    Prompts& prompts() override { return *this; }
    void setTabCaption(QWidget* page, const QString& caption) override;
    // Guarded: the next scripted answer to the backup question (else yes),
    // and no write when it is no; then the write as the window runs it.
    bool writeToUnit(std::vector<UnitWrite::Block> blocks, bool guarded) override;

    void showMessage(const QString& text, const std::vector<MessageAction>&) override {
        messageArea << text;
    }
    void message(const QString& text) override { messages << text; }
    QString openFileName(const QString&, const QString& folder, const QString&,
                         const QString&) override;
    QString saveFileName(const QString&, const QString& folder, const QString&,
                         const QString&) override;
    // The next scripted answer, else the default one.
    bool ask(const QString& question, const QString& details, bool defaultYes) override;
    // The next scripted row, else -1 (cancel).
    int chooseRow(const QString& title, const QStringList& headings,
                  const QList<QStringList>& rows) override;
    // Saves when the next scripted answer says so.
    void showList(const QString& title, const QString& text,
                  const std::function<void()>& save) override;
    // The next scripted answer's index (-1: cancel), else the default one
    // (which is -1 where Enter cancels).
    int choose(const QString& question, const QString& details, const QStringList& answers,
               int defaultAnswer) override;

    // What the link's poster recorded.
    RecordingPoster& poster() { return test_.poster; }
    void setWriteChangesOnly(bool on) { settings_.writeChangesOnly = on; }
    // Reads the settings file again (after a test wrote it).
    void reloadSettings() { settings_ = AppSettings::load(); }

    QString password = QStringLiteral("0958");
    QString folder;            // the program folder, ending with '/' (or empty)
    QString status;            // what the status field shows
    QStringList statusHistory; // every text written to it
    QStringList messages;      // message boxes shown
    QStringList messageArea;   // messages of the window's message area
    QStringList tabCaptions;
    std::deque<QString> fileAnswers; // next answers of the file dialogs; empty string = cancel
    QStringList fileDialogFolders;   // folders the dialogs were offered

    struct Question {
        QString question, details;
        bool defaultYes;
    };
    std::vector<Question> questions;   // every yes/no question asked
    std::deque<bool> answers;          // next answers to them
    QList<QList<QStringList>> choices; // the rows of every choice offered
    std::deque<int> rowAnswers;
    struct ShownList {
        QString title, text;
        bool saveOffered;
    };
    std::vector<ShownList> lists; // every list shown
    std::deque<bool> saveListAnswers;
    struct Offer {
        QString question, details;
        QStringList answers;
        int defaultAnswer;
    };
    std::vector<Offer> offers;    // every question with several answers
    std::deque<int> offerAnswers; // next answers to them
    int unitWritesPrepared = 0;
    std::deque<bool> unitWriteAnswers;
    UnitWrite::Outcome lastWrite;

  private:
    const Edition& edition_;
    AppSettings settings_ = AppSettings::load();
    TestLink test_;
};
