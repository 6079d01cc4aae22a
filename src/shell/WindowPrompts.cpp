// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPrompts.h"

#include "ListDialog.h"
#include "RowChoiceDialog.h"
#include "texts/ToolTexts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

// Puts the program's messages and questions to the user in modal dialogs over window_ and turns
// each answer into a plain value. A call returns only when its dialog has closed, so the caller
// continues with the answer in hand. Leaving without an answer gives an empty file name, a no, or
// -1 for a row or an answer. Opening and saving share askFile(), which differs only in a few
// dialog settings.
void WindowPrompts::message(const QString& text) {
    // The box carries the program's name as its caption, as the platform's
    // message boxes of the original did.
    QMessageBox::information(window_, QCoreApplication::applicationName(), text);
}

QString WindowPrompts::openFileName(const QString& title, const QString& folder,
                                    const QString& filter, const QString& defaultSuffix) {
    return askFile(false, title, folder, filter, defaultSuffix);
}

QString WindowPrompts::saveFileName(const QString& title, const QString& folder,
                                    const QString& filter, const QString& defaultSuffix) {
    return askFile(true, title, folder, filter, defaultSuffix);
}

QString WindowPrompts::askFile(bool save, const QString& title, const QString& folder,
                               const QString& filter, const QString& defaultSuffix) {
    QFileDialog dialog(window_, title, folder, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening insists on a file that does.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added to a name typed without a suffix: with "txt", "plan" becomes "plan.txt".
    dialog.setDefaultSuffix(defaultSuffix);
    // Replacing a file asks first; the read-only box does not exist here.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
    // The empty check also protects constFirst() below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

bool WindowPrompts::ask(const QString& question, const QString& details, bool defaultYes) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question,
                    QMessageBox::NoButton, window_);
    box.setInformativeText(details);
    QPushButton* yes = box.addButton(toolText(edition_, ToolText::answerYes), QMessageBox::YesRole);
    QPushButton* no = box.addButton(toolText(edition_, ToolText::answerNo), QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    // Esc and the close button count as no, even when yes is the default button.
    box.setEscapeButton(no);
    box.exec();
    // The buttons are custom ones, so the clicked button is compared, not the value of exec().
    return box.clickedButton() == yes;
}

int WindowPrompts::chooseRow(const QString& title, const QStringList& headings,
                             const QList<QStringList>& rows) {
    RowChoiceDialog dialog(window_, edition_, title, headings, rows);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenRow() : -1;
}

void WindowPrompts::showList(const QString& title, const QString& text,
                             const std::function<void()>& save) {
    ListDialog dialog(window_, edition_, title, text, save);
    dialog.exec();
}

int WindowPrompts::choose(const QString& question, const QString& details,
                          const QStringList& answers, int defaultAnswer) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question,
                    QMessageBox::NoButton, window_);
    box.setInformativeText(details);
    // Keeps the buttons in the order of answers, however the platform arranges them on screen, so
    // the index found at the end is the answer's: the second of three gives 1.
    QList<QPushButton*> buttons;
    for (const QString& answer : answers)
        buttons << box.addButton(answer, QMessageBox::AcceptRole);
    QPushButton* cancel =
        box.addButton(toolText(edition_, ToolText::answerCancel), QMessageBox::RejectRole);
    // A default outside the list, such as -1, makes Enter cancel.
    box.setDefaultButton(
        defaultAnswer >= 0 && defaultAnswer < buttons.size() ? buttons[defaultAnswer] : cancel);
    // The close button and Esc both count as this button, never as an answer.
    box.setEscapeButton(cancel);
    box.exec();
    // Anything but an answer's button (the dialog rejected some other way
    // too) chooses none.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}
