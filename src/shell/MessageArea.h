// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "pages/PageHost.h"

#include <QFrame>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

// A band above the status line for results the user must read in full and
// may act on: a write verified or not, a backup written, a restore done, a
// port that did not open. The text wraps rather than being cut off; the
// buttons of the message (open the folder, write again …) stand beside it,
// and one closes it. Hidden while there is no message; a new message
// replaces the one before.
class MessageArea : public QFrame {
    Q_OBJECT
  public:
    MessageArea(const Edition& chosen, QWidget* parent = nullptr);

    void showMessage(const QString& text, const std::vector<MessageAction>& actions);
    void clearMessage();
    QString text() const;

  private:
    QLabel* text_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<QPushButton*> actionButtons_;
};
