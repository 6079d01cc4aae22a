// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListDialog.h"

#include "texts/ToolTexts.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the dialog from a read-only text and a row of buttons, where the save button appears only
// if a save function is given. Saving leaves the dialog open; the close button ends it through
// reject(), as Esc does.
ListDialog::ListDialog(QWidget* parent, const Edition& chosen, const QString& title,
                       const QString& text, const std::function<void()>& save)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ListDialog"));
    setWindowTitle(title);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("listText"));
    text_->setReadOnly(true);
    text_->setPlainText(text);

    auto* buttons = new QDialogButtonBox(this);
    if (save) {
        QPushButton* saveButton = buttons->addButton(toolText(chosen, ToolText::saveAsText),
                                                     QDialogButtonBox::ActionRole);
        saveButton->setObjectName(QStringLiteral("saveList"));
        // Keeps this button from becoming the default when it has the focus, so Enter stays with
        // the close button.
        saveButton->setAutoDefault(false);
        // Captured by value, since the caller's function may be gone by the time of the click.
        connect(saveButton, &QPushButton::clicked, this, [save] { save(); });
    }
    QPushButton* close =
        buttons->addButton(toolText(chosen, ToolText::answerClose), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeList"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(buttons);

    // Wide enough for a comparison's longest lines, short enough for a small screen.
    const QFontMetrics metrics(text_->font());
    // Characters of 8 pixels and lines of 16 give 720 by 320, buttons and margins included.
    resize(metrics.averageCharWidth() * 90, metrics.height() * 20);
}
