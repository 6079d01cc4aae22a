#pragma once
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include <QString>
#include <QStringList>
#include <deque>

// Stands in for the main window in page tests that need no window: a status
// field, a password field, and prompts answered from a script.
class TestHost : public PageHost, public Prompts {
  public:
    std::array<uint8_t, 4> passwordBytes() const override;
    bool portOpen() const override;
    void showStatusText(int textNumber) override;
    void showStatusLine(const QString& text) override;
    Prompts& prompts() override { return *this; }
    void setTabCaption(QWidget* page, const QString& caption) override;

    void message(const QString& text) override { messages << text; }
    QString openFileName(const QString&, const QString& folder, const QString&,
                         const QString&) override;
    QString saveFileName(const QString&, const QString& folder, const QString&,
                         const QString&) override;

    QString password = QStringLiteral("0958");
    QString status;             // what the status field shows
    QStringList statusHistory;  // every text written to it
    QStringList messages;       // message boxes shown
    QStringList tabCaptions;
    std::deque<QString> fileAnswers; // next answers of the file dialogs; empty string = cancel
    QStringList fileDialogFolders;   // folders the dialogs were offered
};
