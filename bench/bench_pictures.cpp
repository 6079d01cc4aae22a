// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the pages against one frame at 60 Hz: the week chart
// redrawn while a bar's end is dragged (each step: the pointer's move, the
// page's copy and fields, the chart painted), and the history's 768 events
// filtered (the filter alone, and with the timeline and the list of the page
// filled again and the timeline painted). Rows: milliseconds per step over
// 16.7 ms; a step within a quarter of a frame leaves the window room for
// everything else it does in that frame. The pictures are painted into an
// image of their size, so the rows hold what the pictures cost and not the
// display's flush of the window, which every frame pays whatever changed
// (shown on its own for comparison).
#include "BenchRow.h"
#include "BenchWindow.h"
#include "device/DeviceLink.h"
#include "device/HistoryEvents.h"
#include "pages/HistoryPage.h"
#include "pages/HistoryTimeline.h"
#include "pages/HistoryTimelinePanel.h"
#include "pages/WeekChart.h"
#include "pages/WeekProgramPage.h"
#include "sim/DeviceMemory.h"
#include "sim/MemoryMap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <cstdio>
#include <vector>

namespace {

constexpr double frameMs = 1000.0 / 60.0;
constexpr double target = 4.0 / frameMs;
constexpr int runs = 3;

void show(MainWindow& w, QWidget* page) {
    w.findChild<QTabWidget*>(QStringLiteral("propertySheet"))->setCurrentWidget(page);
    QApplication::processEvents();
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& at) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A widget painted into an image of its size, as the window paints it.
void paintInto(QWidget* widget, QImage& image) {
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

// One drag of Tuesday A's end over six hours and back in 5-minute steps:
// milliseconds per step. windowFrame: the window's own repaint and flush
// instead of the chart's painting alone.
double dragRun(WeekChart* chart, bool windowFrame) {
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    const int start = chart->program().hour(1, 1) * 60 + chart->program().minute(1, 1);
    sendMouse(chart, QEvent::MouseButtonPress, chart->pointAt(1, 0, start));
    QApplication::processEvents();
    std::vector<int> path;
    for (int m = start; m < start + 360 && m < 1440; m += 5)
        path.push_back(m);
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i)
        path.push_back(path[static_cast<std::size_t>(i)]);
    QElapsedTimer timer;
    timer.start();
    for (int minutes : path) {
        sendMouse(chart, QEvent::MouseMove, chart->pointAt(1, 0, minutes));
        if (windowFrame)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        else
            paintInto(chart, image);
    }
    const double ms = timer.nsecsElapsed() / 1e6 / static_cast<double>(path.size());
    sendMouse(chart, QEvent::MouseButtonRelease, chart->pointAt(1, 0, start));
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BenchWindow bench;
    MainWindow* w = bench.open();
    if (w == nullptr) return 1;
    const DeviceMemory memory = DeviceMemory::initialContents();
    uint8_t* buffer = w->link().transferBuffer();

    // The simulated unit's week program, with Tuesday's A sure to have a span.
    memory.read(MemoryMap::weekProgram, MemoryMap::weekProgramSize, buffer);
    buffer[7 * 0 + 1] = 6;
    buffer[28 + 7 * 0 + 1] = 30;
    buffer[7 * 1 + 1] = 7;
    buffer[28 + 7 * 1 + 1] = 15;
    WeekProgramPage* week = w->weekProgramPage();
    week->takeProgram();
    show(*w, week);
    std::printf("Pictures of the pages, %d runs, against one frame at 60 Hz (%.2f ms)\n", runs,
                frameMs);
    BenchRow drag{"week chart, drag redraw", "step/frame", target, 3, {}};
    BenchRow dragFrame{"week chart, drag with window flush", "step/frame", 1.0, 3, {}};
    for (int run = 0; run < runs; ++run) {
        drag.values.push_back(dragRun(week->chart(), false) / frameMs);
        dragFrame.values.push_back(dragRun(week->chart(), true) / frameMs);
    }

    memory.read(MemoryMap::history,
                2 + MemoryMap::historyRecordCount * MemoryMap::historyRecordSize, buffer);
    HistoryPage* history = w->historyPage();
    show(*w, history);
    HistoryTimelinePanel* panel = history->timeline();
    panel->takeBlock(buffer);
    std::printf("history: %zu events\n", panel->events().count());

    BenchRow filter{"history filter, 768 events", "filter/frame", target, 4, {}};
    BenchRow shown{"history filter, shown", "refilter+paint/frame", target, 3, {}};
    std::vector<uint16_t> indices(HistoryEvents::capacity);
    HistoryFilter numberFilter;
    numberFilter.numberPart = QStringLiteral("42");
    numberFilter.kinds &= ~(1u << static_cast<unsigned>(HistoryEvent::Kind::smsOut));
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        constexpr int rounds = 200;
        std::size_t kept = 0;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            kept += numberFilter.apply(panel->events(), indices.data());
        filter.values.push_back(timer.nsecsElapsed() / 1e6 / rounds / frameMs);
        if (kept == 0) std::printf("(the filter kept nothing)\n");

        constexpr int steps = 20;
        const QString parts[] = {QStringLiteral("4"), QStringLiteral("42"), QString()};
        QImage image(panel->timeline()->size(), QImage::Format_ARGB32_Premultiplied);
        timer.start();
        for (int i = 0; i < steps; ++i) {
            panel->setNumberPart(parts[i % 3]);
            paintInto(panel->timeline(), image);
        }
        shown.values.push_back(timer.nsecsElapsed() / 1e6 / steps / frameMs);
    }
    drag.print();
    dragFrame.print();
    filter.print();
    shown.print();
    return 0;
}
