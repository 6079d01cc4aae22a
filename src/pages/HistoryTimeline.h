// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/HistoryEvents.h"
#include "texts/Edition.h"

#include <QWidget>
#include <vector>

// The events per day as bars, oldest day at the left: unauthorised calls in
// red at the foot of each bar and marked above it, the other events above
// them. Events whose time is impossible stand apart at the right, hatched.
// A click on a day asks for that day alone.
class HistoryTimeline : public QWidget {
    Q_OBJECT
  public:
    explicit HistoryTimeline(const Edition& edition, QWidget* parent = nullptr);

    // The events to count (shown holds count indices into events), and the
    // days chosen (none: dated false).
    void setEvents(const HistoryEvents& events, const uint16_t* shown, std::size_t count);
    void setChosenDays(bool dated, qint64 fromDay, qint64 toDay);

    qint64 firstDay() const { return firstDay_; }
    int dayCount() const { return static_cast<int>(perDay_.size()); }
    // Where the bar of a day is (for a pointer), or a null point.
    QPointF dayPoint(qint64 julianDay) const;
    QString describe() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void dayClicked(qint64 julianDay);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Day {
        int events = 0;
        int unauthorised = 0;
    };
    QRectF plotRect() const;
    int dayAt(const QPointF& point) const;

    const Edition& edition_;
    qint64 firstDay_ = 0;
    std::vector<Day> perDay_;
    int invalid_ = 0;
    int invalidUnauthorised_ = 0;
    int busiest_ = 0;
    bool dated_ = false;
    qint64 fromDay_ = 0;
    qint64 toDay_ = 0;
};
