#include "WindowPrompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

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
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // Replacing a file asks first; the read-only box does not exist here.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
