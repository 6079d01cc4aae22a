#pragma once
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/Settings.h"
#include "support/TestLink.h"

#include <QString>
#include <QStringList>
#include <deque>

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

    void message(const QString& text) override { messages << text; }
    QString openFileName(const QString&, const QString& folder, const QString&,
                         const QString&) override;
    QString saveFileName(const QString&, const QString& folder, const QString&,
                         const QString&) override;

    // What the link's poster recorded.
    RecordingPoster& poster() { return test_.poster; }
    // Reads the settings file again (after a test wrote it).
    void reloadSettings() { settings_ = AppSettings::load(); }

    QString password = QStringLiteral("0958");
    QString folder;             // the program folder, ending with '/' (or empty)
    QString status;             // what the status field shows
    QStringList statusHistory;  // every text written to it
    QStringList messages;       // message boxes shown
    QStringList tabCaptions;
    std::deque<QString> fileAnswers; // next answers of the file dialogs; empty string = cancel
    QStringList fileDialogFolders;   // folders the dialogs were offered

  private:
    const Edition& edition_;
    AppSettings settings_ = AppSettings::load();
    TestLink test_;
};
