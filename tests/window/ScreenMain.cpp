// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for windows on a screen of a given size: the offscreen platform
// with the screen that the JSON file named by VELA_SCREEN_CONFIG describes
// (ctest names one for each run of the tests). Without it, the offscreen
// platform's own screen, enough to list the tests.
#include "support/mains/TestIsolation.h"

#include <QApplication>

int main(int argc, char** argv) {
    TestFolders folders;
    const QByteArray screen = qgetenv("VELA_SCREEN_CONFIG");
    qputenv("QT_QPA_PLATFORM", screen.isEmpty() ? "offscreen" : "offscreen:configfile=" + screen);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return TestIsolation::runAllTests();
}
