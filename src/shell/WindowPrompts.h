#pragma once
#include "pages/Prompts.h"

class QWidget;

// The program's own answers to its modal questions: message boxes and file
// dialogs over the main window.
class WindowPrompts : public Prompts {
  public:
    explicit WindowPrompts(QWidget* window) : window_(window) {}

    void message(const QString& text) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;

  private:
    QString askFile(bool save, const QString& title, const QString& folder, const QString& filter,
                    const QString& defaultSuffix);

    QWidget* window_;
};
