// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "texts/Edition.h"

#include <QDialog>
#include <functional>

class QPlainTextEdit;

// Lines to read through, such as a comparison of a unit with the pages or
// the bad rows of a file: a read-only text, a button that saves it when the
// caller can, and one that closes the dialog.
class ListDialog : public QDialog {
    Q_OBJECT
  public:
    ListDialog(QWidget* parent, const Edition& chosen, const QString& title, const QString& text,
               const std::function<void()>& save);

  private:
    QPlainTextEdit* text_ = nullptr;
};
