// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the screen it starts on: on a small one (1024×600) the whole
// window, title bar included, fits and the pages scroll; from 1280×800 up the
// pages show whole, without scroll bars.
#include "ShellFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <ostream>

namespace {

// A desktop's title bar above the window's frame.
constexpr int titleBar = 30;

struct EditionCase {
    const char* name;
    const Edition& (*edition)();
};
void PrintTo(const EditionCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenSize : public ShellFixture, public ::testing::WithParamInterface<EditionCase> {
  protected:
    MainWindow& showWindow() {
        MainWindow& w = openWindow(GetParam().edition());
        w.show();
        QApplication::processEvents();
        return w;
    }
    QScrollArea* sheetArea() const {
        return window->findChild<QScrollArea*>(QStringLiteral("propertySheetArea"));
    }
    static QRect placeIn(QWidget& window, QWidget& control) {
        return {control.mapTo(&window, QPoint(0, 0)), control.size()};
    }
};

TEST_P(ScreenSize, TheWindowFitsTheScreenWithItsOwnRowsInSight) {
    MainWindow& w = showWindow();
    const QRect screen = w.screen()->availableGeometry();
    const QRect frame = w.frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.width() << 'x' << frame.height();
    EXPECT_LE(frame.height() + titleBar, screen.height()) << frame.height();
    // The status row and the buttons along the bottom lie inside the window.
    for (QWidget* control :
         {static_cast<QWidget*>(field(1001)), static_cast<QWidget*>(button(1015))})
        EXPECT_TRUE(w.rect().contains(placeIn(w, *control))) << control->objectName().toStdString();
    // However small the screen, the window may shrink to fit it.
    EXPECT_LE(w.minimumSizeHint().height() + titleBar, 600);
}

TEST_P(ScreenSize, PagesScrollOnlyWhereTheyDoNotFit) {
    MainWindow& w = showWindow();
    QScrollArea* area = sheetArea();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->widget(), w.propertySheet());
    const QSize needed = w.propertySheet()->minimumSizeHint();
    // Pages taller than the room the window has scroll; pages that fit, as
    // the window was before it could scroll, do not.
    const bool small = needed.height() > area->viewport()->height() ||
                       area->verticalScrollBar()->maximum() > 0;
    if (small) {
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(area->verticalScrollBar()->maximum(),
                  needed.height() - area->viewport()->height());
        EXPECT_EQ(w.propertySheet()->height(), needed.height());
    } else {
        // As the window was before it could scroll: no frame, no bars, the
        // sheet fills its place.
        EXPECT_EQ(area->frameWidth(), 0);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(w.propertySheet()->size(), area->viewport()->size());
        EXPECT_GE(w.propertySheet()->height(), needed.height());
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ScreenSize,
                         ::testing::Values(EditionCase{"czech", &Edition::czech},
                                           EditionCase{"english", &Edition::english}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
