// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalMeter.h"

#include "ChartAccessible.h"
#include "texts/ToolTexts.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

using Clock = SignalWatch::Clock;

// From red (no signal) to green (excellent), light enough for the line.
const QColor bandColours[] = {QColor(0xf4, 0xc7, 0xc3), QColor(0xfc, 0xe0, 0xb2),
                              QColor(0xff, 0xf3, 0xbf), QColor(0xd7, 0xec, 0xc8),
                              QColor(0xb4, 0xdc, 0x9c)};
const QColor lineColour(0x0d, 0x3b, 0x8c);
const QColor missingColour(0xc6, 0x28, 0x28);

// Indexed like bandColours and SignalWatch::bandFloors, from the lowest band up; bandName also
// uses the value of bandOf as the index, so the three tables must keep one order.
constexpr ToolText bandTexts[] = {ToolText::signalBandNone, ToolText::signalBandPoor,
                                  ToolText::signalBandFair, ToolText::signalBandGood,
                                  ToolText::signalBandExcellent};

} // namespace

// Edition and watch are kept by reference and read at each paint, so both must outlive the meter's
// use of them. clearReading comes last to give the figure, note and description their first
// values.
SignalMeter::SignalMeter(const Edition& edition, const SignalWatch& watch, QWidget* parent)
    : QWidget(parent), edition_(edition), watch_(watch) {
    setObjectName(QStringLiteral("signalMeter"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ChartAccessible::mark(this);
    setAccessibleName(toolText(edition_, ToolText::signalMeterName));
    clearReading();
}

QString SignalMeter::bandName(int level) const {
    return toolText(edition_, bandTexts[static_cast<int>(SignalWatch::bandOf(level))]);
}

// Tells three cases apart: no accepted answer shows a dash, an accepted answer without a level
// shows a question mark with the unit's own text, and a level shows its number and band. The plot
// is not fed from here; it draws the samples of watch_.
void SignalMeter::showReading(const SignalWatch::Reading& reading) {
    currentLevel_ = reading.level;
    if (!reading.accepted()) {
        current_ = QStringLiteral("–");
        currentNote_ = toolText(edition_, ToolText::signalNoAnswer);
    } else if (reading.level < 0) {
        current_ = QStringLiteral("?");
        currentNote_ = toolText(edition_, ToolText::signalUnknown).arg(reading.text.trimmed());
    } else {
        current_ = QString::number(reading.level);
        currentNote_ = bandName(reading.level);
    }
    // describe() reads current_ and currentNote_, so it runs after both are set.
    setAccessibleDescription(describe());
    ChartAccessible::descriptionChanged(this);
    update();
}

void SignalMeter::clearReading() {
    current_ = QStringLiteral("–");
    currentNote_ = toolText(edition_, ToolText::signalNoReading);
    currentLevel_ = -1;
    setAccessibleDescription(describe());
    update();
}

// Samples without a level count toward the total but not toward lowest and highest. Levels 12, -1
// and 20 give 3 samples, lowest 12, highest 20; when no sample has a level, highest stays -1 and
// both limits read as a dash.
QString SignalMeter::describe() const {
    int lowest = SignalWatch::maxLevel + 1;
    int highest = -1;
    for (std::size_t i = 0; i < watch_.sampleCount(); ++i) {
        const int level = watch_.sample(i).level;
        if (level < 0) continue;
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
    }
    if (watch_.sampleCount() == 0) return toolText(edition_, ToolText::signalNoReading);
    const QString none = QStringLiteral("–");
    // The four texts go in with one arg() call, which does not search inserted text again; a
    // percent sign in the unit's own text thus cannot take the place of a later value.
    return toolText(edition_, ToolText::signalDescription)
        .arg(watch_.sampleCount())
        .arg(current_, currentNote_, highest < 0 ? none : QString::number(lowest),
             highest < 0 ? none : QString::number(highest));
}

QSize SignalMeter::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QLatin1Char('0')) * 40, metrics.height() * 6};
}

QSize SignalMeter::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QLatin1Char('0')) * 24, metrics.height() * 4};
}

QFont SignalMeter::largeFont() const {
    QFont large = font();
    large.setBold(true);
    // Eleven twentieths of the height, held between 16 and 64 pixels: a height of 80 gives 44, 20
    // gives 16 and 200 gives 64.
    large.setPixelSize(std::max(16, std::min(height() * 11 / 20, 64)));
    return large;
}

QRectF SignalMeter::noteArea() const {
    const QFontMetricsF metrics(font());
    // Wide enough for every note but a value the unit made up, so the plot
    // does not shift as readings come, and a note is not cut at either side
    // (the plot is painted over what passes the column); at most half the meter.
    double widest = QFontMetricsF(largeFont()).horizontalAdvance(QStringLiteral("33"));
    for (const ToolText text : bandTexts)
        widest = std::max(widest, metrics.horizontalAdvance(toolText(edition_, text)));
    for (const ToolText text : {ToolText::signalNoReading, ToolText::signalNoAnswer})
        widest = std::max(widest, metrics.horizontalAdvance(toolText(edition_, text)));
    // With a widest text of 90 and a meter 300 wide the figure gets 98 and the note 102; at a
    // width of 160 the half caps the figure at 80.
    const double figureWidth = std::min(widest + 8, width() / 2.0);
    return {0, height() - metrics.height() - 2, figureWidth + 4, metrics.height()};
}

void SignalMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetricsF metrics(font());

    // The latest level, large, with its band below.
    const QRectF note = noteArea();
    // Takes back the 4 that noteArea() adds, so figure and note stay in one column.
    const double figureWidth = note.width() - 4;
    const QRectF figure(2, 0, figureWidth, note.top());
    painter.setFont(largeFont());
    painter.setPen(currentLevel_ >= 0 ? palette().color(QPalette::Text) : missingColour);
    painter.drawText(figure, Qt::AlignCenter, current_);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(note, Qt::AlignHCenter | Qt::AlignTop,
                     metrics.elidedText(currentNote_, Qt::ElideRight, note.width()));

    // The bands over 0 to 33, the newest reading at the right edge.
    const QRectF plot(figureWidth + 10, 2, std::max(10.0, width() - figureWidth - 12),
                      std::max(10.0, height() - 4.0));
    // Level 0 lies on the bottom edge and maxLevel on the top one.
    const auto yOf = [&](double level) {
        return plot.bottom() - plot.height() * level / SignalWatch::maxLevel;
    };
    for (std::size_t band = 0; band < SignalWatch::bandFloors.size(); ++band) {
        const int floor = SignalWatch::bandFloors[band];
        const int ceiling = band + 1 < SignalWatch::bandFloors.size()
                                ? SignalWatch::bandFloors[band + 1]
                                : SignalWatch::maxLevel;
        // The ceiling is the upper edge on screen because y grows downwards, so it goes into the
        // first corner.
        const QRectF stripe(QPointF(plot.left(), yOf(ceiling)), QPointF(plot.right(), yOf(floor)));
        painter.fillRect(stripe, bandColours[band]);
        if (stripe.height() >= metrics.height()) {
            QColor text = palette().color(QPalette::Text);
            text.setAlpha(150);
            painter.setPen(text);
            painter.drawText(stripe.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             toolText(edition_, bandTexts[band]));
        }
    }
    // A line a minute back from now.
    painter.setPen(QColor(0, 0, 0, 40));
    const int minutes = static_cast<int>(SignalWatch::span.count());
    for (int minute = 1; minute < minutes; ++minute) {
        const double x = plot.left() + plot.width() * minute / minutes;
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawRect(plot.adjusted(0.5, 0.5, -0.5, -0.5));

    // Without this return the index sampleCount() - 1 below would wrap around.
    if (watch_.sampleCount() == 0) return;
    // Never earlier than the newest sample, so its age cannot come out negative.
    const Clock::time_point now =
        std::max(Clock::now(), watch_.sample(watch_.sampleCount() - 1).time);
    const double spanMs = std::chrono::duration<double, std::milli>(SignalWatch::span).count();
    // An age becomes a distance from the right edge: half the span ago lies in the middle, and a
    // sample older than the span stays on the left edge.
    const auto xOf = [&](Clock::time_point time) {
        const double ago = std::chrono::duration<double, std::milli>(now - time).count();
        return plot.right() - plot.width() * std::clamp(ago / spanMs, 0.0, 1.0);
    };
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath line;
    bool drawing = false;
    for (std::size_t i = 0; i < watch_.sampleCount(); ++i) {
        const SignalWatch::Sample& sample = watch_.sample(i);
        // For a missing level only x is used.
        const QPointF at(xOf(sample.time), yOf(std::max(sample.level, 0)));
        if (sample.level < 0) {
            // No level: a mark at the bottom, and the line breaks.
            painter.setPen(QPen(missingColour, 2));
            painter.drawLine(QPointF(at.x() - 3, plot.bottom() - 6),
                             QPointF(at.x() + 3, plot.bottom()));
            painter.drawLine(QPointF(at.x() - 3, plot.bottom()),
                             QPointF(at.x() + 3, plot.bottom() - 6));
            // The next sample with a level then starts a new piece with moveTo, so no line bridges
            // the gap.
            drawing = false;
            continue;
        }
        if (drawing)
            line.lineTo(at);
        else
            line.moveTo(at);
        drawing = true;
        painter.setPen(Qt::NoPen);
        painter.setBrush(lineColour);
        painter.drawEllipse(at, 2.5, 2.5);
    }
    // The dots left a solid brush, which would fill the path's area.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lineColour, 2));
    painter.drawPath(line);
}
