// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for tests of real widgets on the offscreen platform.
#include "TestIsolation.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Folders of the program's own (what the programs keep, backups before a
    // write among them, never lands in the user's own); each test gets others.
    TestFolders folders;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return TestIsolation::runAllTests();
}
