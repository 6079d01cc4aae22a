// SPDX-License-Identifier: GPL-3.0-or-later
#include "WeekChart.h"

#include "ChartAccessible.h"
#include "device/ProgrammeSpan.h"
#include "device/WeekProgramSummary.h"
#include "texts/ToolTexts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int days = WeekProgramBlock::days;
// Two rows a day, A above B: a lane number is day * 2 + programme, so lane 5 is programme B of day
// 2.
constexpr int lanes = 2 * days;
constexpr int dayMinutes = ProgrammeSpan::minutesPerDay;
// Minutes per step of a drag or an arrow key; with Shift held the step is 1.
constexpr int coarseStep = 5;

// Colours that stay apart for the common colour-blindnesses (blue, orange),
// with grey for a span that switches nothing and red for what is wrong.
const QColor output1Colour(0x1f, 0x5f, 0xb4);
const QColor output2Colour(0xf0, 0x9a, 0x1a);
const QColor noOutputColour(0x9a, 0x9a, 0x9a);
const QColor invalidColour(0xc6, 0x28, 0x28);
const QColor overlapColour(0x9c, 0x27, 0xb0);
const QColor selectionColour(0x10, 0x10, 0x10);

// The legend's entries, in the order it shows them.
constexpr ToolText legendTexts[] = {
    ToolText::weekOutput1,
    ToolText::weekOutput2,
    ToolText::weekOutputsBoth,
    ToolText::weekOutputsNone,
    ToolText::weekLegendPastMidnight,
    ToolText::weekLegendOverlap,
    ToolText::weekLegendInvalid,
};

QString timeText(int minutes) {
    return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

// A bar: the colours of the outputs it switches, one above the other when it
// switches both.
void fillBar(QPainter& painter, const QRectF& bar, const std::array<bool, 2>& outputs,
             bool carried) {
    const auto fill = [&](const QRectF& part, QColor colour) {
        if (carried) colour.setAlpha(150);
        painter.fillRect(part, colour);
    };
    if (outputs[0] && outputs[1]) {
        fill(QRectF(bar.left(), bar.top(), bar.width(), bar.height() / 2), output1Colour);
        fill(QRectF(bar.left(), bar.center().y(), bar.width(), bar.height() / 2), output2Colour);
    } else {
        fill(bar, outputs[0] ? output1Colour : outputs[1] ? output2Colour : noOutputColour);
    }
    if (carried) {
        // What the day before ran on: hatched over its colours.
        painter.fillRect(bar, QBrush(QColor(255, 255, 255, 140), Qt::BDiagPattern));
    }
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1, carried ? Qt::DashLine : Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
}

// White reads well on the blue of output 1, black on orange and grey; a bar with both outputs
// counts as blue.
QColor textOn(const std::array<bool, 2>& outputs) {
    return outputs[0] ? Qt::white : Qt::black;
}

} // namespace

// Mouse tracking lets mouseMoveEvent change the cursor over a bar's end without a button held. The
// opaque attribute tells Qt not to clear the widget first, so paintEvent has to cover the whole
// area itself.
WeekChart::WeekChart(const Edition& edition, QWidget* parent) : QWidget(parent), edition_(edition) {
    setObjectName(QStringLiteral("weekChart"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ChartAccessible::mark(this);
    setAccessibleName(toolText(edition_, ToolText::weekChartName));
    setToolTip(toolText(edition_, ToolText::weekChartHelp));
    setWhatsThis(toolText(edition_, ToolText::weekChartHelp));
    setAccessibleDescription(WeekProgramSummary::describeWeek(program_, edition_));
}

// The one place that changes program_. The mouse and key handlers only emit signals, so an edit
// shows once its receiver hands the changed program back here. Equal bytes return early, which
// spares a repaint and a repeated announcement to screen readers.
void WeekChart::setProgram(const WeekProgramBlock& program) {
    if (program.bytes() == program_.bytes()) return;
    program_ = program;
    setAccessibleDescription(WeekProgramSummary::describeWeek(program_, edition_));
    ChartAccessible::descriptionChanged(this);
    update();
}

// Out-of-range days are clamped and a programme other than 0 counts as B. selectionChanged goes
// out only for a real change, so a receiver that sets the same selection again causes no loop.
void WeekChart::select(int day, int programme, int end) {
    const int lane = std::clamp(day, 0, days - 1) * 2 + (programme != 0 ? 1 : 0);
    if (lane == lane_ && end == end_) return;
    lane_ = lane;
    end_ = end != 0 ? 1 : 0;
    update();
    emit selectionChanged();
}

QSize WeekChart::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QLatin1Char('0')) * 110, metrics.height() * 24};
}

QSize WeekChart::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // On a small screen the week fits below the slots without scrolling: the
    // bars then carry no times (the fields above show them); given the room,
    // they do.
    constexpr int lane = 9;
    // layout() keeps the text height plus 6 for the axis and the bottom margin, so this height
    // leaves 9 pixels for each lane.
    return {metrics.horizontalAdvance(QLatin1Char('0')) * 70,
            metrics.height() + 6 + WeekProgramBlock::days * 2 * lane};
}

// The letters of the rows, no taller than the rows.
QFont WeekChart::laneFont(const Layout& l) const {
    QFont small = font();
    const double lane = l.rowHeight / 2;
    if (lane < QFontMetricsF(font()).height())
        small.setPixelSize(std::max(7, static_cast<int>(lane)));
    return small;
}

// Divides the width from left to right into day names with the letters A and B, the plot, the
// output marks and the legend. Painting and hit tests both take their places from here, so what is
// drawn and what answers the mouse agree.
WeekChart::Layout WeekChart::layout() const {
    const QFontMetricsF metrics(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold);
    Layout l;
    // Measured in bold because paintAxis draws the names in bold.
    double names = 0;
    for (int day = 0; day < days; ++day)
        names = std::max(names,
                         boldMetrics.horizontalAdvance(WeekProgramSummary::dayName(edition_, day)));
    l.labelWidth = 4 + names + 8 + metrics.horizontalAdvance(QStringLiteral("B")) + 6;
    const double axis = metrics.height() + 4;
    const double rows = std::max(0.0, height() - axis - 2);
    l.rowHeight = rows / days;
    // Three pixels less than a lane, but at least 8: a row of 18 would give 6 and gets 8, a row of
    // 40 gives 17 if the font is tall enough.
    l.markSize = std::clamp(l.rowHeight / 2 - 3, 8.0, metrics.height() + 2);
    const double marks = 2 * l.markSize + 14;
    const double legend = legendWidth();
    // The plot takes what the other columns leave, at least 10 pixels, so its width stays positive
    // on a narrow widget.
    l.plot = QRectF(l.labelWidth, axis, std::max(10.0, width() - l.labelWidth - marks - legend - 8),
                    rows);
    l.markLeft = l.plot.right() + 8;
    l.legend = QRectF(l.markLeft + marks, axis, legend, rows);
    return l;
}

// The legend stands right of the chart, one entry a line, so that the
// week's rows keep the height on a small screen.
double WeekChart::legendWidth() const {
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (ToolText name : legendTexts)
        widest = std::max(widest, metrics.horizontalAdvance(toolText(edition_, name)));
    // Mirrors paintLegend: a sample 1.6 times as wide as high, 4 pixels, the text, and a margin. A
    // change there has to be made here too.
    return (metrics.height() - 4) * 1.6 + 4 + widest + 8;
}

// A row is split into halves with a gap around each lane. In a row of 40, A covers 2 to 19 and B
// 22 to 38; A is one pixel taller.
QRectF WeekChart::laneRect(const Layout& l, int day, int programme) const {
    const double half = l.rowHeight / 2;
    const double gap = half > 14 ? 2 : 1;
    return {l.plot.left(), l.plot.top() + day * l.rowHeight + programme * half + gap,
            l.plot.width(), half - 2 * gap + (programme == 0 ? 1 : 0)};
}

// Minute 0 lies on the left edge and 1440 on the right; in a plot 720 wide, 08:00 is 240 pixels
// in. Values are not clamped.
double WeekChart::xOf(const Layout& l, int minutes) const {
    return l.plot.left() + l.plot.width() * minutes / dayMinutes;
}

QPointF WeekChart::pointAt(int day, int programme, int minutes) const {
    const Layout l = layout();
    return {xOf(l, minutes), laneRect(l, day, programme).center().y()};
}

QPointF WeekChart::markAt(int day, int programme, int output) const {
    const Layout l = layout();
    return {l.markLeft + output * (l.markSize + 4) + l.markSize / 2,
            laneRect(l, day, programme).center().y()};
}

// The inverse of xOf, rounded to the nearest step: with step 5, 482.6 becomes 485. The result can
// be 1440, the right edge, which has to be turned into 00:00 or limited before it goes out as a
// time.
int WeekChart::minuteAt(const Layout& l, double x, int step) const {
    const double minutes = (x - l.plot.left()) * dayMinutes / std::max(1.0, l.plot.width());
    const int snapped = static_cast<int>(std::lround(minutes / step)) * step;
    return std::clamp(snapped, 0, dayMinutes);
}

// A column is 2 * programme for a start and one more for an end. A stored value such as 25:10 is
// no time of day and gives -1.
int WeekChart::columnMinutes(int column, int day) const {
    const int hour = program_.hour(column, day);
    const int minute = program_.minute(column, day);
    return hour < 24 && minute < 60 ? hour * 60 + minute : -1;
}

// Finds the row from y first and the part of it from x after that. A point above or below the rows
// returns the Hit with its initial values, which mousePressEvent turns away.
WeekChart::Hit WeekChart::hitAt(const QPointF& point) const {
    const Layout l = layout();
    Hit hit;
    if (l.rowHeight <= 0 || point.y() < l.plot.top() || point.y() >= l.plot.bottom()) return hit;
    hit.day = std::clamp(static_cast<int>((point.y() - l.plot.top()) / l.rowHeight), 0, days - 1);
    const double inRow = point.y() - l.plot.top() - hit.day * l.rowHeight;
    hit.programme = inRow < l.rowHeight / 2 ? 0 : 1;
    if (point.x() >= l.markLeft) {
        // Each mark takes its size plus the 4 pixel gap after it: with marks of 12, a point 20
        // pixels in gives 1.25 and so mark2.
        const double mark = (point.x() - l.markLeft) / (l.markSize + 4);
        hit.part = mark < 1 ? Part::mark1 : mark < 2 ? Part::mark2 : Part::none;
        return hit;
    }
    // Four pixels left of the plot still count, so that a bar's start at 00:00 can be gripped from
    // both sides.
    if (point.x() < l.plot.left() - 4) return hit;
    hit.minute = minuteAt(l, point.x(), 1);
    hit.part = Part::lane;
    const ProgrammeSpan span = ProgrammeSpan::of(program_, hit.programme, hit.day);
    if (span.state != ProgrammeSpan::State::on) return hit;
    constexpr double grip = 5;
    // The end is tested before the start, so on a bar too short to keep the grips apart the end
    // wins.
    if (std::abs(point.x() - xOf(l, span.endToday())) <= grip)
        hit.part = Part::end;
    else if (std::abs(point.x() - xOf(l, span.start)) <= grip)
        hit.part = Part::start;
    else if (hit.minute >= span.start && hit.minute <= span.endToday())
        hit.part = Part::bar;
    return hit;
}

// What does not change with the program (the days, the hours, the legend)
// is painted once for the size, so a drag repaints only the bars: each tall
// line or fill the raster engine draws is work spread over threads, which a
// busy machine makes wait.
void WeekChart::paintBackground(const Layout& l) {
    const qreal ratio = devicePixelRatioF();
    background_ = QPixmap(size() * ratio);
    background_.setDevicePixelRatio(ratio);
    QPainter painter(&background_);
    painter.fillRect(rect(), palette().base());
    paintAxis(painter, l);
    paintLegend(painter, l);
    backgroundKey_ = {size(), font().key(), palette().cacheKey()};
}

void WeekChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Layout l = layout();
    // Rows this low hold nothing legible, yet the area must be filled because Qt does not clear
    // it.
    if (l.rowHeight < 4) {
        painter.fillRect(rect(), palette().base());
        return;
    }
    if (backgroundKey_ != BackgroundKey{size(), font().key(), palette().cacheKey()})
        paintBackground(l);
    painter.drawPixmap(0, 0, background_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int day = 0; day < days; ++day)
        for (int programme = 0; programme < 2; ++programme) {
            paintLane(painter, l, day, programme);
            paintMarks(painter, l, day, programme);
        }
    // Where A and B run at once: a band between their rows.
    for (int day = 0; day < days; ++day) {
        const SpanOverlap overlap = SpanOverlap::onDay(program_, day);
        if (!overlap.any()) continue;
        // A frame around both rows where A and B run at once.
        const double top = l.plot.top() + day * l.rowHeight;
        painter.setPen(QPen(overlapColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(xOf(l, overlap.first) - 1, top + 1),
                                QPointF(xOf(l, overlap.last) + 1, top + l.rowHeight - 1)));
    }
    paintSelection(painter, l);
}

void WeekChart::paintAxis(QPainter& painter, const Layout& l) const {
    const QFontMetricsF metrics(font());
    const QColor text = palette().color(QPalette::Text);
    // Weekend rows on a shade of their own, days divided by lines.
    for (int day = 0; day < days; ++day) {
        const QRectF row(0, l.plot.top() + day * l.rowHeight, l.plot.right(), l.rowHeight);
        if (day >= 5) painter.fillRect(row, palette().alternateBase());
        painter.setPen(text);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRectF(4, row.top(), l.labelWidth, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         WeekProgramSummary::dayName(edition_, day));
        painter.setFont(laneFont(l));
        for (int programme = 0; programme < 2; ++programme) {
            const QRectF lane = laneRect(l, day, programme);
            painter.drawText(QRectF(l.plot.left() - 16, lane.top(), 14, lane.height()),
                             Qt::AlignRight | Qt::AlignVCenter,
                             programme == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        }
        // Back from the small lane font, which the output heads below must not inherit.
        painter.setFont(font());
    }
    // The heads of the output marks.
    for (int output = 0; output < 2; ++output)
        painter.drawText(
            QRectF(l.markLeft + output * (l.markSize + 4) - 2, 0, l.markSize + 4, l.plot.top() - 2),
            Qt::AlignHCenter | Qt::AlignBottom, QString::number(output + 1));
    // Hours: a line each, a label where they fit.
    const double perHour = l.plot.width() / 24;
    const double label = metrics.horizontalAdvance(QStringLiteral("00:00")) + 8;
    // The smallest step whose labels do not touch: at 20 pixels an hour and a label of 45, steps 1
    // and 2 give 20 and 40, so every third hour is labelled. If none fits, 12 remains.
    int every = 1;
    for (int step : {1, 2, 3, 6, 12})
        if ((every = step) * perHour >= label) break;
    for (int hour = 0; hour <= 24; ++hour) {
        const double x = std::round(xOf(l, hour * 60)) + 0.5;
        QColor line = text;
        line.setAlpha(hour % 6 == 0 ? 110 : 35);
        painter.setPen(line);
        painter.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
        // 24:00 is where the axis ends; its label would crowd the one before.
        if (hour % every != 0 || hour == 24) continue;
        painter.setPen(text);
        const QString name = QString::asprintf("%02d:00", hour);
        painter.drawText(QRectF(x - label / 2, 0, label, l.plot.top() - 2),
                         Qt::AlignHCenter | Qt::AlignBottom, name);
    }
    QColor divider = text;
    divider.setAlpha(90);
    painter.setPen(divider);
    for (int day = 0; day <= days; ++day) {
        const double y = std::round(l.plot.top() + day * l.rowHeight) + 0.5;
        painter.drawLine(QPointF(0, y), QPointF(l.markLeft + 2 * l.markSize + 8, y));
    }
}

// Paints what the previous day carried over first and then the day's own bar, so where they meet
// the own bar is on top.
void WeekChart::paintLane(QPainter& painter, const Layout& l, int day, int programme) const {
    const QRectF lane = laneRect(l, day, programme);
    const QFontMetricsF metrics(font());
    const ProgrammeSpan span = ProgrammeSpan::of(program_, programme, day);
    // The week is a ring: day 0 takes its carried part from the last day.
    const ProgrammeSpan before = ProgrammeSpan::of(program_, programme, (day + days - 1) % days);

    if (before.carriedOver() > 0) {
        const QRectF carried(QPointF(xOf(l, 0), lane.top()),
                             QPointF(xOf(l, before.carriedOver()), lane.bottom()));
        fillBar(painter, carried, before.outputs, true);
    }
    // The carried part above is still painted in such a row, since it comes from the day before
    // and not from these times.
    if (span.state == ProgrammeSpan::State::invalid) {
        // The whole row: the unit has no such time, and the page must not
        // pretend it has one.
        painter.fillRect(lane, QBrush(invalidColour, Qt::BDiagPattern));
        painter.setPen(QPen(invalidColour, 1));
        painter.drawRect(lane.adjusted(0.5, 0.5, -0.5, -0.5));
        const QString text = toolText(edition_, ToolText::weekInvalid)
                                 .arg(program_.timeText(2 * programme, day),
                                      program_.timeText(2 * programme + 1, day));
        const QRectF box(lane.center().x() - metrics.horizontalAdvance(text) / 2 - 4, lane.top(),
                         metrics.horizontalAdvance(text) + 8, lane.height());
        if (lane.height() >= metrics.height() - 2) {
            painter.fillRect(box, palette().base());
            painter.drawText(box, Qt::AlignCenter, text);
        }
        return;
    }
    if (span.state != ProgrammeSpan::State::on) return;
    const QRectF bar(QPointF(xOf(l, span.start), lane.top()),
                     QPointF(xOf(l, span.endToday()), lane.bottom()));
    fillBar(painter, bar, span.outputs, false);
    // An end of exactly 00:00 closes the bar at midnight and needs no arrow.
    if (span.pastMidnight() && span.end > 0) {
        // On into the next day: an arrow at midnight.
        QPainterPath arrow;
        const double h = lane.height() / 2;
        arrow.moveTo(bar.right() + 1, lane.center().y() - h / 2);
        arrow.lineTo(bar.right() + 1 + h / 2, lane.center().y());
        arrow.lineTo(bar.right() + 1, lane.center().y() + h / 2);
        arrow.closeSubpath();
        painter.fillPath(arrow, palette().color(QPalette::Text));
    }
    // The times in the bar where they fit, else beside it.
    const QString times = timeText(span.start) + QStringLiteral("–") + timeText(span.end);
    const double width = metrics.horizontalAdvance(times) + 6;
    if (lane.height() < metrics.height() - 2) return;
    // Tried in this order: inside the bar, to its right past the arrow, to its left. If none has
    // the room, the times are left out.
    if (bar.width() >= width) {
        painter.setPen(textOn(span.outputs));
        painter.drawText(bar, Qt::AlignCenter, times);
    } else if (bar.right() + width + 8 <= lane.right()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(bar.right() + 8, lane.top(), width, lane.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, times);
    } else if (bar.left() - width - 2 >= lane.left()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(bar.left() - width - 2, lane.top(), width, lane.height()),
                         Qt::AlignRight | Qt::AlignVCenter, times);
    }
}

void WeekChart::paintMarks(QPainter& painter, const Layout& l, int day, int programme) const {
    const QRectF lane = laneRect(l, day, programme);
    for (int output = 0; output < 2; ++output) {
        const QRectF mark(l.markLeft + output * (l.markSize + 4),
                          lane.center().y() - l.markSize / 2, l.markSize, l.markSize);
        // Outputs are numbered through both programmes: A has 0 and 1, B has 2 and 3. The mark
        // shows the stored setting even when the row has no span.
        const bool on = program_.switchesOn(2 * programme + output, day);
        const QColor colour = output == 0 ? output1Colour : output2Colour;
        painter.setPen(QPen(colour.darker(130), 1));
        painter.setBrush(on ? QBrush(colour) : palette().base());
        painter.drawRect(mark.adjusted(0.5, 0.5, -0.5, -0.5));
        if (mark.height() < QFontMetricsF(font()).height() - 2) continue;
        painter.setPen(on ? (output == 0 ? Qt::white : Qt::black)
                          : palette().color(QPalette::PlaceholderText));
        painter.drawText(mark, Qt::AlignCenter, QString::number(output + 1));
    }
    // paintSelection draws its frame without setting a brush, and a filled one would hide the row.
    painter.setBrush(Qt::NoBrush);
}

void WeekChart::paintSelection(QPainter& painter, const Layout& l) const {
    const int day = selectedDay();
    const int programme = selectedProgramme();
    const QRectF lane = laneRect(l, day, programme).adjusted(-2, -1, 2, 1);
    painter.setPen(
        QPen(selectionColour, hasFocus() ? 2 : 1, hasFocus() ? Qt::SolidLine : Qt::DotLine));
    painter.drawRect(lane);
    if (!hasFocus()) return;
    // The end the arrow keys move: a handle at its time.
    const int minutes = columnMinutes(2 * programme + end_, day);
    const ProgrammeSpan span = ProgrammeSpan::of(program_, programme, day);
    // A value that is no time of day has no place on the axis, so it gets no handle.
    if (minutes < 0) return;
    // For a span from 22:00 to 06:00 the end lies in the next day's row; the handle stays at the
    // right end of this row's bar instead of at 06:00.
    const int shown = end_ == 1 && span.pastMidnight() ? span.endToday() : minutes;
    const double x = xOf(l, shown);
    const QRectF handle(x - 3, lane.top() - 2, 6, lane.height() + 4);
    painter.fillRect(handle, selectionColour);
    painter.fillRect(handle.adjusted(2, 2, -2, -2), Qt::white);
}

// The bar samples are drawn by fillBar, the same code as the bars, so a change of colours reaches
// the legend by itself. An entry of legendTexts without a case of its own gets the red hatching of
// the default branch.
void WeekChart::paintLegend(QPainter& painter, const Layout& l) const {
    const QFontMetricsF metrics(font());
    const double box = metrics.height() - 4;
    const double x = l.legend.left();
    double y = l.legend.top();
    for (ToolText name : legendTexts) {
        const QRectF sample(x, y + 2, box * 1.6, box);
        switch (name) {
        case ToolText::weekOutput1:
            fillBar(painter, sample, {true, false}, false);
            break;
        case ToolText::weekOutput2:
            fillBar(painter, sample, {false, true}, false);
            break;
        case ToolText::weekOutputsBoth:
            fillBar(painter, sample, {true, true}, false);
            break;
        case ToolText::weekOutputsNone:
            fillBar(painter, sample, {false, false}, false);
            break;
        case ToolText::weekLegendPastMidnight:
            fillBar(painter, sample, {true, false}, true);
            break;
        case ToolText::weekLegendOverlap:
            painter.setPen(QPen(overlapColour, 2));
            painter.drawRect(sample.adjusted(1, 1, -1, -1));
            break;
        default:
            painter.fillRect(sample, QBrush(invalidColour, Qt::BDiagPattern));
            painter.setPen(invalidColour);
            painter.drawRect(sample.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        }
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(
            QRectF(sample.right() + 4, y, l.legend.right() - sample.right() - 4, metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, toolText(edition_, name));
        y += metrics.height() + 4;
    }
}

// Sorts a press by what lies under it: a mark toggles its output, a grip starts a drag, the body
// of a bar selects its nearer end, and free space in a row selects the row and may start a new
// span. program_ itself is not changed here.
void WeekChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const Hit hit = hitAt(event->position());
    if (hit.day < 0 || hit.part == Part::none) return;
    const ProgrammeSpan span = ProgrammeSpan::of(program_, hit.programme, hit.day);
    switch (hit.part) {
    case Part::mark1:
    case Part::mark2:
        select(hit.day, hit.programme, end_);
        emit outputToggled(2 * hit.programme + (hit.part == Part::mark1 ? 0 : 1), hit.day);
        return;
    case Part::start:
    case Part::end: {
        const int end = hit.part == Part::end ? 1 : 0;
        select(hit.day, hit.programme, end);
        drag_ = {true, hit.day, hit.programme, end, false, false, 0};
        return;
    }
    case Part::bar: {
        // On a bar from 08:00 to 16:00 the middle is 12:00, so a click at 10:00 selects the start
        // and one at 13:00 the end.
        const int middle = (span.start + span.endToday()) / 2;
        select(hit.day, hit.programme, hit.minute < middle ? 0 : 1);
        return;
    }
    case Part::lane:
    case Part::none:
        break;
    }
    // The end of yesterday's span, drawn in this row, is yesterday's to drag.
    const Layout l = layout();
    const int dayBefore = (hit.day + days - 1) % days;
    const ProgrammeSpan before = ProgrammeSpan::of(program_, hit.programme, dayBefore);
    // The 5 pixels match the grip in hitAt, which looks only at the row's own span and so does not
    // report this end.
    if (before.carriedOver() > 0 &&
        std::abs(event->position().x() - xOf(l, before.carriedOver())) <= 5) {
        select(dayBefore, hit.programme, 1);
        drag_ = {true, dayBefore, hit.programme, 1, true, false, 0};
        return;
    }
    select(hit.day, hit.programme, end_);
    // A row without a span gets one by dragging in it; a bare click only
    // chooses the row.
    if (span.state != ProgrammeSpan::State::on) {
        const bool fine = event->modifiers() & Qt::ShiftModifier;
        // Only the anchor is stored now; drag() sends the first times once the pointer reaches
        // another step.
        drag_ = {true,
                 hit.day,
                 hit.programme,
                 1,
                 false,
                 true,
                 minuteAt(l, event->position().x(), fine ? 1 : coarseStep)};
    }
}

void WeekChart::mouseMoveEvent(QMouseEvent* event) {
    if (drag_.active) {
        drag(event->position(), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    const Hit hit = hitAt(event->position());
    const bool grip = hit.part == Part::start || hit.part == Part::end;
    setCursor(grip ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

// Turns the pointer's x into a time and emits it. A new span becomes an ordinary drag after its
// first two times are sent, so later moves go through the lower half of the method.
void WeekChart::drag(const QPointF& point, bool fine) {
    const Layout l = layout();
    const int step = fine ? 1 : coarseStep;
    int minutes = minuteAt(l, point.x(), step);
    const int startColumn = 2 * drag_.programme;
    if (drag_.creating) {
        // Still on the anchor: a span from a time to itself is not sent, and a click leaves the
        // row as it was.
        if (minutes == drag_.anchor) return;
        const int from = std::min(minutes, drag_.anchor);
        const int to = std::max(minutes, drag_.anchor);
        drag_.creating = false;
        emit timeEdited(startColumn, drag_.day, from);
        // Only the later time can be 1440, because the two differ; it is sent as 0.
        emit timeEdited(startColumn + 1, drag_.day, to % dayMinutes);
        // The end under the pointer goes on moving: dragged left from the anchor it is the start,
        // dragged right the end.
        drag_.end = minutes >= drag_.anchor ? 1 : 0;
        select(drag_.day, drag_.programme, drag_.end);
        return;
    }
    // A start is a time of its own day; an end at 24:00 is the unit's 00:00.
    if (drag_.end == 0) minutes = std::min(minutes, dayMinutes - step);
    // A start was limited to one step before midnight, 23:55 with the coarse step, so this turns
    // only an end at 24:00 into 00:00.
    minutes %= dayMinutes;
    const int column = startColumn + drag_.end;
    // Many mouse moves fall in the same step; only a changed time is emitted.
    if (minutes != columnMinutes(column, drag_.day)) emit timeEdited(column, drag_.day, minutes);
}

void WeekChart::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) drag_.active = false;
    QWidget::mouseReleaseEvent(event);
}

// Wraps at midnight: 00:00 less 5 is 23:55, and 23:58 plus 5 is 00:03. An invalid time counts as
// 00:00, so an arrow key also sends a real time for such a column.
void WeekChart::stepSelected(int delta) {
    const int day = selectedDay();
    const int column = 2 * selectedProgramme() + end_;
    const int now = std::max(0, columnMinutes(column, day));
    emit timeEdited(column, day, (now + delta + dayMinutes) % dayMinutes);
}

void WeekChart::keyPressEvent(QKeyEvent* event) {
    const bool fine = event->modifiers() & Qt::ShiftModifier;
    const int day = selectedDay();
    const int programme = selectedProgramme();
    if (event->matches(QKeySequence::Copy)) {
        // Only the day's number is kept, not its times or outputs.
        copiedDay_ = day;
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // The target days are a bit mask: day 3 gives 1 << 3 = 8. Pasting a day onto itself, or
        // with nothing copied, sends nothing.
        if (copiedDay_ >= 0 && copiedDay_ != day) emit dayCopied(copiedDay_, 1 << day);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        // Crosses from one day to the other: up from lane 2, programme A of day 1, is lane 1,
        // programme B of day 0.
        if (lane_ > 0) select((lane_ - 1) / 2, (lane_ - 1) % 2, end_);
        return;
    case Qt::Key_Down:
        if (lane_ < lanes - 1) select((lane_ + 1) / 2, (lane_ + 1) % 2, end_);
        return;
    case Qt::Key_Home:
        select(day, programme, 0);
        return;
    case Qt::Key_End:
        select(day, programme, 1);
        return;
    case Qt::Key_Left:
        stepSelected(fine ? -1 : -coarseStep);
        return;
    case Qt::Key_Right:
        stepSelected(fine ? 1 : coarseStep);
        return;
    case Qt::Key_1:
    case Qt::Key_2:
        emit outputToggled(2 * programme + (event->key() == Qt::Key_1 ? 0 : 1), day);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Both times go to 00:00 in two separate edits; no change of the outputs is sent.
        emit timeEdited(2 * programme, day, 0);
        emit timeEdited(2 * programme + 1, day, 0);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void WeekChart::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void WeekChart::focusOutEvent(QFocusEvent* event) {
    // A release may go elsewhere once the focus is lost, and the drag must not go on with a later
    // move.
    drag_.active = false;
    update();
    QWidget::focusOutEvent(event);
}
