// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/WeekProgramBlock.h"
#include "texts/Edition.h"

#include <QPixmap>
#include <QWidget>

// The week program as a chart: a row per day (Monday at the top) over the 24
// hours, programme A and programme B as bars from start to end in the upper
// and lower half of the row, coloured by the outputs they switch. A span
// past midnight goes on into the next day's row; bytes that make no time of
// day fill their row as invalid.
//
// The chart edits nothing itself: it shows the program it is given and
// tells what the user did (a time dragged or keyed, an output switched, a
// day copied); the page puts that into its copy and gives the chart the
// program back. Times are minutes after midnight.
class WeekChart : public QWidget {
    Q_OBJECT
  public:
    explicit WeekChart(const Edition& edition, QWidget* parent = nullptr);

    void setProgram(const WeekProgramBlock& program);
    const WeekProgramBlock& program() const { return program_; }

    // The row chosen by mouse or keyboard, and which of its ends the arrow
    // keys move (0 start, 1 end).
    int selectedDay() const { return lane_ / 2; }
    int selectedProgramme() const { return lane_ % 2; }
    int selectedEnd() const { return end_; }
    void select(int day, int programme, int end);

    // Where the chart draws a time of a row, and an output's mark of a row
    // (what a pointer aims at).
    QPointF pointAt(int day, int programme, int minutes) const;
    QPointF markAt(int day, int programme, int output) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // Column 0 A start, 1 A end, 2 B start, 3 B end.
    void timeEdited(int column, int day, int minutes);
    // Mask 0 A output 1, 1 A output 2, 2 B output 1, 3 B output 2.
    void outputToggled(int mask, int day);
    // The day's program onto each day whose bit is set in days.
    void dayCopied(int fromDay, int days);
    void selectionChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    enum class Part { none, start, end, bar, lane, mark1, mark2 };
    struct Hit {
        int day = -1;
        int programme = 0;
        Part part = Part::none;
        int minute = 0;
    };
    struct Layout {
        QRectF plot;
        double rowHeight = 0;
        double markLeft = 0;
        double markSize = 0;
        double labelWidth = 0;
        QRectF legend;
    };
    Layout layout() const;
    double legendWidth() const;
    QFont laneFont(const Layout& l) const;
    QRectF laneRect(const Layout& l, int day, int programme) const;
    double xOf(const Layout& l, int minutes) const;
    int minuteAt(const Layout& l, double x, int step) const;
    Hit hitAt(const QPointF& point) const;
    int columnMinutes(int column, int day) const;
    void drag(const QPointF& point, bool fine);
    void stepSelected(int delta);

    void paintBackground(const Layout& l);
    void paintAxis(QPainter& painter, const Layout& l) const;
    void paintLane(QPainter& painter, const Layout& l, int day, int programme) const;
    void paintMarks(QPainter& painter, const Layout& l, int day, int programme) const;
    void paintSelection(QPainter& painter, const Layout& l) const;
    void paintLegend(QPainter& painter, const Layout& l) const;

    const Edition& edition_;
    WeekProgramBlock program_;
    // The days, hours and legend, painted for this size, font and palette.
    QPixmap background_;
    struct BackgroundKey {
        QSize size;
        QString font;
        qint64 palette = 0;
        bool operator==(const BackgroundKey&) const = default;
    } backgroundKey_;
    int lane_ = 0; // day * 2 + programme
    int end_ = 0;
    int copiedDay_ = -1;
    struct Drag {
        bool active = false;
        int day = 0; // the day whose bytes the drag changes
        int programme = 0;
        int end = 0;
        bool carried = false;  // the end shown in the next day's row
        bool creating = false; // a new bar in a row that had none
        int anchor = 0;
    } drag_;
};
