// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "UnitProgress.h"
#include "texts/Edition.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The progress line on standard error: a bar with the bytes moved and the
// time left, the units done in a fleet, and the status text of a running
// unit (as the window's status field shows it). Drawn only when standard
// error is a terminal and --quiet was not given; results never go here.
class ProgressBar {
  public:
    ProgressBar(bool enabled, const Edition& words, bool fleet);
    ~ProgressBar();

    bool enabled() const { return enabled_; }
    // --progress=lines, for logs and pipes: instead of the bar, a line each
    // time the unit ends a block (name: the unit's name in a fleet, else empty).
    static void printLine(const Edition& words, const QString& name, const UnitProgress& unit);
    void draw(const std::vector<std::unique_ptr<UnitProgress>>& units);
    // Takes the line away, so that a message can go to standard error.
    void clear();

    // The line for width columns: "[#####.....] 12.0/34.4 KiB 0:07 left"
    // followed by the units done and the status; only the status when
    // nothing is planned in bytes.
    static QString line(const Edition& words, uint64_t moved, uint64_t planned,
                        double elapsedSeconds, int unitsDone, int units, const QString& status,
                        int width);

    // Whether standard error is a terminal.
    static bool stderrIsTerminal();

  private:
    bool enabled_;
    const Edition& words_;
    bool fleet_;
    bool shown_ = false;
    QElapsedTimer elapsed_;
};
