// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "pages/Prompts.h"

#include <QObject>
#include <QStringList>

// Answers the window's modal questions at once, as a user who closes every
// box would, so that no box stops a measurement. Says when a box was shown.
class BenchPrompts : public QObject, public Prompts {
    Q_OBJECT
  public:
    void message(const QString& text) override;
    QString openFileName(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    // No backup before a write, nothing chosen, nothing to read through,
    // every question with several answers cancelled.
    bool ask(const QString&, const QString&, bool) override { return false; }
    int chooseRow(const QString&, const QStringList&, const QList<QStringList>&) override {
        return -1;
    }
    void showList(const QString&, const QString&, const std::function<void()>&) override {}
    int choose(const QString&, const QString&, const QStringList&, int) override { return -1; }

    QStringList messages;

  signals:
    void messageShown(const QString& text);
};
