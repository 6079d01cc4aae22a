// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Every modal question of the program goes through here, so tests answer them.
// The window's own implementation uses message boxes, file dialogs and small
// dialogs of its own.
class Prompts {
  public:
    virtual ~Prompts() = default;
    virtual void message(const QString& text) = 0;
    // The chosen path, or empty when the user cancels. filter uses Qt's
    // "Name (*.ext);;All (*)" form; defaultSuffix is added to a name without one.
    virtual QString openFileName(const QString& title, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    virtual QString saveFileName(const QString& title, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    // A question answered yes or no; details explain it (may be empty).
    // defaultYes: the answer that Enter gives.
    virtual bool ask(const QString& question, const QString& details, bool defaultYes) = 0;
    // One row of a table (its columns under the headings); the row's index,
    // or -1 when the user cancels.
    virtual int chooseRow(const QString& title, const QStringList& headings,
                          const QList<QStringList>& rows) = 0;
    // Lines to read through, such as a comparison or the bad rows of a file.
    // save, when given, is offered as a button and runs while the list stays.
    virtual void showList(const QString& title, const QString& text,
                          const std::function<void()>& save) = 0;
    // A question with several answers, one button each, and a way out that
    // chooses none of them: the index of the answer given, or -1 when the
    // user cancels (the cancel button, Esc, the window's close button).
    // details explain the answers (may be empty). defaultAnswer: the answer
    // that Enter gives; -1 lets Enter cancel.
    virtual int choose(const QString& question, const QString& details, const QStringList& answers,
                       int defaultAnswer) = 0;
};
