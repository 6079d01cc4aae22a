// SPDX-License-Identifier: GPL-3.0-or-later
// The reference of the start benchmark: the least a Qt Widgets program does
// before its first paint, an empty window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1000, 640);
    window.show();
    return app.exec();
}
