// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for tests that need an event loop but no window.
#include "TestIsolation.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Folders of the program's own (what the programs keep, backups before a
    // write among them, never lands in the user's own); each test gets others.
    TestFolders folders;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return TestIsolation::runAllTests();
}
