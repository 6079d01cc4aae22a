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

    QStringList messages;

  signals:
    void messageShown(const QString& text);
};
