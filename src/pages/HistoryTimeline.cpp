// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryTimeline.h"

#include "ChartAccessible.h"
#include "texts/ToolTexts.h"

#include <QDate>
#include <QHelpEvent>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

namespace {

const QColor otherColour(0x5b, 0x7d, 0xb1);
const QColor unauthorisedColour(0xd3, 0x2f, 0x2f);
// Partly transparent, so the base colour shows through the band of chosen days.
const QColor chosenColour(0xff, 0xe0, 0x82, 110);

// The longest history the bars spread over day by day; beyond it (a unit
// whose clock was never set) the bars are thinner than a pixel anyway.
constexpr qint64 maxDays = 4000;

QString dayText(qint64 julianDay) {
    return QDate::fromJulianDay(julianDay).toString(QStringLiteral("d.M.yyyy"));
}

} // namespace

HistoryTimeline::HistoryTimeline(const Edition& edition, QWidget* parent)
    : QWidget(parent), edition_(edition) {
    setObjectName(QStringLiteral("historyTimeline"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ChartAccessible::mark(this);
    setAccessibleName(toolText(edition_, ToolText::historyTimelineName));
    // Describes the still empty chart, so a screen reader has a text before the first setEvents().
    setAccessibleDescription(describe());
}

// Counts the shown events by day in two passes: the first finds the range of days, the second
// fills one Day per calendar day, days without events included. Events on days 100 and 103 give
// four entries, with counts at 0 and 3. Nothing of events or shown is kept after the call.
void HistoryTimeline::setEvents(const HistoryEvents& events, const uint16_t* shown,
                                std::size_t count) {
    qint64 first = 0;
    // last below first stands for "no dated event yet". The first valid event sets both ends; if
    // there is none, the range stays empty and perDay_ gets no entries.
    qint64 last = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const HistoryEvent& event = events.at(shown[i]);
        if (!event.validTime) continue;
        if (last < first) first = last = event.julianDay;
        first = std::min(first, event.julianDay);
        last = std::max(last, event.julianDay);
    }
    // The newest days matter most: a span longer than the bars can hold
    // keeps its end.
    first = std::max(first, last - maxDays + 1);
    firstDay_ = first;
    perDay_.assign(last >= first ? static_cast<std::size_t>(last - first + 1) : 0, Day{});
    invalid_ = invalidUnauthorised_ = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const HistoryEvent& event = events.at(shown[i]);
        const bool unauthorised = event.kind == HistoryEvent::Kind::unauthorisedCall;
        if (!event.validTime) {
            ++invalid_;
            // The bool adds 0 or 1.
            invalidUnauthorised_ += unauthorised;
            continue;
        }
        // Events before the shortened range are left out of the counts; without this test the
        // index below would be negative.
        if (event.julianDay < first) continue;
        Day& day = perDay_[static_cast<std::size_t>(event.julianDay - first)];
        ++day.events;
        day.unauthorised += unauthorised;
    }
    // The invalid events share the scale of the day bars, so their bar fits the plot too.
    busiest_ = invalid_;
    for (const Day& day : perDay_)
        busiest_ = std::max(busiest_, day.events);
    // describe() reads the counts, so it runs after they are complete, and the notice to the
    // screen reader follows the new description.
    setAccessibleDescription(describe());
    ChartAccessible::descriptionChanged(this);
    update();
}

// Both ends are Julian day numbers and belong to the range. With dated false no band is painted,
// whatever the two days are.
void HistoryTimeline::setChosenDays(bool dated, qint64 fromDay, qint64 toDay) {
    dated_ = dated;
    fromDay_ = fromDay;
    toDay_ = toDay;
    update();
}

QString HistoryTimeline::describe() const {
    // The totals start from the undated events and then add each day, so they cover both kinds.
    int events = invalid_;
    int unauthorised = invalidUnauthorised_;
    std::size_t busiest = 0;
    for (std::size_t i = 0; i < perDay_.size(); ++i) {
        events += perDay_[i].events;
        unauthorised += perDay_[i].unauthorised;
        // The strict comparison keeps the earliest of equally busy days.
        if (perDay_[i].events > perDay_[busiest].events) busiest = i;
    }
    // Each arg() fills the lowest-numbered place marker left, so this order must match the text:
    // days, events, unauthorised calls, busiest day, its count. An empty chart gives a dash and 0,
    // which also avoids indexing an empty vector.
    QString text = toolText(edition_, ToolText::historyTimelineDescription)
                       .arg(perDay_.size())
                       .arg(events)
                       .arg(unauthorised)
                       .arg(perDay_.empty() ? QStringLiteral("–")
                                            : dayText(firstDay_ + static_cast<qint64>(busiest)))
                       .arg(perDay_.empty() ? 0 : perDay_[busiest].events);
    if (invalid_ > 0)
        text +=
            QStringLiteral("; ") + toolText(edition_, ToolText::historyInvalidDates).arg(invalid_);
    return text;
}

QSize HistoryTimeline::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QLatin1Char('0')) * 50, metrics.height() * 8};
}

QSize HistoryTimeline::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QLatin1Char('0')) * 30, metrics.height() * 6};
}

QRectF HistoryTimeline::plotRect() const {
    const QFontMetricsF metrics(font());
    const double left = metrics.horizontalAdvance(QStringLiteral("0000")) + 6;
    // Space to the right for the bar of invalid dates: half the width of its caption plus 12,
    // since the caption is wrapped over two lines when painted.
    const double invalidWidth =
        invalid_ > 0 ? metrics.horizontalAdvance(
                           toolText(edition_, ToolText::historyInvalidDates).arg(invalid_)) /
                               2 +
                           12
                     : 0;
    // The lower bound of 10 keeps width and height positive in a tiny widget; painting and dayAt()
    // divide by the width and size an image from both.
    return {left, metrics.height() * 0.8 + 4, std::max(10.0, width() - left - invalidWidth - 6),
            std::max(10.0, height() - metrics.height() * 1.8 - 8)};
}

QPointF HistoryTimeline::dayPoint(qint64 julianDay) const {
    if (perDay_.empty() || julianDay < firstDay_ || julianDay >= firstDay_ + dayCount()) return {};
    const QRectF plot = plotRect();
    const double each = plot.width() / dayCount();
    // The middle of the day's column, just above the base line. Ten days on 200 pixels are 20
    // pixels each, so the third day lies 2.5 * 20 = 50 pixels from the left edge.
    return {plot.left() + each * (julianDay - firstDay_ + 0.5), plot.bottom() - 2};
}

// The index of the day under the point, or -1 beside the plot or without days. The height is
// ignored, so a low bar is as easy to hit as a tall one. With ten days on 200 pixels, x = 45 gives
// 2.25 and thus day 2. The clamp catches rounding at the right edge.
int HistoryTimeline::dayAt(const QPointF& point) const {
    const QRectF plot = plotRect();
    if (perDay_.empty() || point.x() < plot.left() || point.x() >= plot.right()) return -1;
    return std::clamp(static_cast<int>((point.x() - plot.left()) / plot.width() * dayCount()), 0,
                      dayCount() - 1);
}

void HistoryTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetricsF metrics(font());
    const QRectF plot = plotRect();
    const QColor text = palette().color(QPalette::Text);
    QColor grid = text;
    grid.setAlpha(60);
    painter.setPen(grid);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.setPen(text);
    painter.drawText(
        QRectF(0, plot.top() - metrics.height() / 2, plot.left() - 4, metrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, QString::number(busiest_));
    painter.drawText(
        QRectF(0, plot.bottom() - metrics.height() / 2, plot.left() - 4, metrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    // Without events the axis alone is drawn; heightOf() below divides by busiest_.
    if (busiest_ == 0) return;
    const double each = plot.width() / std::max(1, dayCount());
    // Bars a pixel apart where there is room, so days stay days.
    const double gap = each >= 3 ? std::min(2.0, std::max(1.0, each / 5)) : 0;
    const auto heightOf = [&](int count) { return plot.height() * count / busiest_; };

    if (dated_ && !perDay_.empty()) {
        // The chosen range is cut to the days on the chart, and the + 1 below includes the last
        // day. With days 100 to 109 and a choice of 95 to 102, the band covers the first three
        // columns. A choice wholly outside gives to <= from and no band.
        const double from = plot.left() + each * (std::max(fromDay_, firstDay_) - firstDay_);
        const double to =
            plot.left() + each * (std::min(toDay_, firstDay_ + dayCount() - 1) - firstDay_ + 1);
        if (to > from)
            painter.fillRect(QRectF(from, plot.top(), to - from, plot.height()), chosenColour);
    }
    // The bars are set pixel by pixel into an image of the plot and drawn at
    // once: the raster engine would spread each tall fill over its threads,
    // which a busy machine keeps waiting.
    QImage bars(plot.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    bars.fill(Qt::transparent);
    const QRgb otherPixel = otherColour.rgba();
    const QRgb refusedPixel = unauthorisedColour.rgba();
    QPainterPath marks;
    for (int i = 0; i < dayCount(); ++i) {
        const Day& day = perDay_[static_cast<std::size_t>(i)];
        if (day.events == 0) continue;
        const double x = plot.left() + each * i + gap / 2;
        const double w = std::max(1.0, each - gap);
        const double all = heightOf(day.events);
        const double red = heightOf(day.unauthorised);
        // Columns are relative to the image, not the widget. left stays inside it and right is at
        // least left + 1, so a day with events gets at least one pixel column.
        const int left = std::clamp(static_cast<int>(x - plot.left()), 0, bars.width() - 1);
        const int right = std::clamp(static_cast<int>(x - plot.left() + w), left + 1, bars.width());
        const int top =
            std::clamp(bars.height() - static_cast<int>(std::lround(all)), 0, bars.height());
        // Red fills the bar from the bottom. At 100 pixels and busiest_ = 20, a day with 5 events,
        // 2 of them unauthorised, has top 75 and redTop 90: rows 75 to 89 are blue, 90 to 99 red.
        // The lower bound top keeps red within its bar.
        const int redTop =
            std::clamp(bars.height() - static_cast<int>(std::lround(red)), top, bars.height());
        for (int y = top; y < bars.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(bars.scanLine(y));
            std::fill(line + left, line + right, y >= redTop ? refusedPixel : otherPixel);
        }
        if (day.unauthorised == 0) continue;
        // A mark above the bar, so a single refused call is seen at a glance.
        const double cx = x + w / 2;
        // The tip points down, 3 pixels above the bar. The marks are gathered in one path and
        // filled after the image, so the bars do not cover them.
        const double markTop = plot.bottom() - all - 3;
        marks.moveTo(cx, markTop);
        marks.lineTo(cx - 5, markTop - 8);
        marks.lineTo(cx + 5, markTop - 8);
        marks.closeSubpath();
    }
    painter.drawImage(plot.topLeft(), bars);
    painter.fillPath(marks, unauthorisedColour);
    // The days at both ends and between, where they fit.
    painter.setPen(text);
    if (!perDay_.empty()) {
        const double label = metrics.horizontalAdvance(QStringLiteral("30.12.2026")) + 12;
        const int labels = std::max(1, static_cast<int>(plot.width() / label));
        // Rounded up, so no more labels are drawn than fit: 30 days with room for 7 give a step of
        // 5 and six labels.
        const int step = std::max(1, (dayCount() + labels - 1) / labels);
        for (int i = 0; i < dayCount(); i += step) {
            const double x = plot.left() + each * (i + 0.5);
            painter.drawText(QRectF(x - label / 2, plot.bottom() + 2, label, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, dayText(firstDay_ + i));
        }
    }
    if (invalid_ > 0) {
        const QString name = toolText(edition_, ToolText::historyInvalidDates).arg(invalid_);
        const double w = std::max(8.0, width() - plot.right() - 18);
        // Undated events have no place on the day axis, so they get a hatched bar to its right, on
        // the same scale and at most 24 pixels wide.
        const QRectF bar(plot.right() + 12, plot.bottom() - heightOf(invalid_), std::min(w, 24.0),
                         heightOf(invalid_));
        painter.fillRect(bar, QBrush(unauthorisedColour, Qt::BDiagPattern));
        painter.setPen(unauthorisedColour);
        painter.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.drawText(QRectF(plot.right() - 40, plot.bottom() + 2, width() - plot.right() + 40,
                                metrics.height() * 2),
                         Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, name);
    }
}

void HistoryTimeline::mousePressEvent(QMouseEvent* event) {
    const int day = dayAt(event->position());
    // Reports the Julian day and changes nothing here; the band moves when setChosenDays() is
    // called.
    if (event->button() == Qt::LeftButton && day >= 0) emit dayClicked(firstDay_ + day);
}

bool HistoryTimeline::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int day = dayAt(help->pos());
        // Beside the days an open tip is hidden, so it does not linger with the counts of another
        // day.
        if (day < 0) {
            QToolTip::hideText();
        } else {
            const Day& counts = perDay_[static_cast<std::size_t>(day)];
            QToolTip::showText(help->globalPos(),
                               toolText(edition_, ToolText::historyDayTip)
                                   .arg(dayText(firstDay_ + day))
                                   .arg(counts.events)
                                   .arg(counts.unauthorised),
                               this);
        }
        // The tip event is handled here in both cases; other events go on to QWidget.
        return true;
    }
    return QWidget::event(event);
}
