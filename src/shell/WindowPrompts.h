// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "pages/Prompts.h"
#include "texts/Edition.h"

class QWidget;

// The program's own answers to its modal questions: message boxes, file
// dialogs and the list dialogs over the main window, with the edition's
// words on their buttons.
class WindowPrompts : public Prompts {
  public:
    WindowPrompts(QWidget* window, const Edition& chosen) : window_(window), edition_(chosen) {}

    void message(const QString& text) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    bool ask(const QString& question, const QString& details, bool defaultYes) override;
    int chooseRow(const QString& title, const QStringList& headings,
                  const QList<QStringList>& rows) override;
    void showList(const QString& title, const QString& text,
                  const std::function<void()>& save) override;
    int choose(const QString& question, const QString& details, const QStringList& answers,
               int defaultAnswer) override;

  private:
    QString askFile(bool save, const QString& title, const QString& folder, const QString& filter,
                    const QString& defaultSuffix);

    QWidget* window_;
    const Edition& edition_;
};
