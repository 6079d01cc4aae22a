// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageArea.h"

#include "texts/ToolTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// Shows one message at a time in a frame, with a button for each action it offers and a button to
// close it. The frame starts hidden; showMessage clears the previous message, fills the frame and
// shows it, and clearMessage, also run by the close button, empties and hides it. The action
// buttons live from one showMessage to the next clearing.
MessageArea::MessageArea(const Edition& chosen, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("messageArea"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("messageText"));
    text_->setWordWrap(true);
    // Plain text keeps Qt from reading markup into a message that contains characters such as "<".
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("messageClose"));
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(toolText(chosen, ToolText::messageClose));
    close_->setAccessibleName(toolText(chosen, ToolText::messageClose));
    // In a dialog push buttons are auto-default, and Enter could then press this one.
    close_->setAutoDefault(false);
    close_->setFlat(true);
    connect(close_, &QPushButton::clicked, this, &MessageArea::clearMessage);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 3, 3);
    row->addWidget(text_, 1);
    // An empty place between the text and the close button, filled by showMessage.
    buttons_ = new QHBoxLayout;
    row->addLayout(buttons_);
    row->addWidget(close_, 0, Qt::AlignTop);
    hide();
}

void MessageArea::showMessage(const QString& text, const std::vector<MessageAction>& actions) {
    clearMessage();
    text_->setText(text);
    text_->setAccessibleName(text);
    for (const MessageAction& action : actions) {
        auto* button = new QPushButton(action.label, this);
        button->setObjectName(QStringLiteral("messageAction"));
        button->setAutoDefault(false);
        // The click comes after this call has returned, when the caller's list may be gone, so the
        // handler keeps its own copy. An empty function makes a button that does nothing; a click
        // does not by itself clear the message.
        const std::function<void()> run = action.run;
        connect(button, &QPushButton::clicked, this, [run] {
            if (run) run();
        });
        buttons_->addWidget(button, 0, Qt::AlignTop);
        actionButtons_.push_back(button);
    }
    show();
}

void MessageArea::clearMessage() {
    // A button may be the one whose click brought the next message: it goes
    // once its click is over, and out of sight and reach at once.
    for (QPushButton* button : actionButtons_) {
        button->hide();
        button->deleteLater();
    }
    // The list must forget the buttons now, as their pointers dangle once the deferred deletion
    // has run.
    actionButtons_.clear();
    text_->clear();
    hide();
}

QString MessageArea::text() const {
    return text_->text();
}
