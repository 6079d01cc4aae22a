// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/SignalWatch.h"
#include "texts/Edition.h"

#include <QWidget>

// The last five minutes of signal readings as a line over the levels 0 to 33,
// on bands from none to excellent, with the latest level large enough to be
// read from a step away.
class SignalMeter : public QWidget {
    Q_OBJECT
  public:
    SignalMeter(const Edition& edition, const SignalWatch& watch, QWidget* parent = nullptr);

    // The latest reading, as the large figure shows it.
    void showReading(const SignalWatch::Reading& reading);
    void clearReading();
    // What the meter shows, in words (its accessible description).
    QString describe() const;
    QString bandName(int level) const;
    // Where the latest reading's note (its band, or why there is none) is
    // written, below the large figure.
    QRectF noteArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont largeFont() const;

    const Edition& edition_;
    const SignalWatch& watch_;
    QString current_; // the large figure
    QString currentNote_;
    int currentLevel_ = -1;
};
