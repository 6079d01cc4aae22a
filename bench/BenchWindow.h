// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BenchPrompts.h"
#include "shell/MainWindow.h"

#include <QHash>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class QPushButton;

// The real main window, shown, in a settings and data folder of the
// benchmark's own: every port of the map leads to a missing file (so no
// port of this machine takes part), except com1 when a device path is given.
// Extra settings (relay/host, relay/port) go into the file before the
// window reads it. Boxes are answered by BenchPrompts.
class BenchWindow {
  public:
    explicit BenchWindow(const QString& com1Path = {},
                         const QHash<QString, QVariant>& extraSettings = {});
    ~BenchWindow();
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // Creates and shows the window; null when it was not exposed within 10 s.
    MainWindow* open(const Edition& chosen = Edition::czech());
    // The user picks entry index of list 1005 (256: "not open").
    void choosePort(int index);
    // A command button of page by its number.
    QPushButton* button(QWidget* page, int number) const;
    // Until the port search rests (found or given up) or timeoutMs passes.
    bool waitForSearchEnd(int timeoutMs);
    // The user picks com1: it opens without a probe, so the line carries the
    // benchmark's own requests alone. True once it is open.
    bool pickCom1();

    MainWindow* window() const { return window_.get(); }
    BenchPrompts prompts;

  private:
    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> window_;
};
