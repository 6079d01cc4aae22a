// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FieldTable.h"
#include "FileClaims.h"
#include "Invocation.h"
#include "UnitJob.h"
#include "UnitRoute.h"
#include "platform/Settings.h"

#include <QString>
#include <atomic>
#include <vector>

class ProgressBar;

// One run of velaconf-cli: its units (the one of the route options, or the
// fleet of --units), their files checked before anything is sent, the units
// run, the results printed. Messages go to standard error, results to
// standard output.
class CommandRun {
  public:
    // interrupt: set by Ctrl-C or SIGTERM; the run then stops after the
    // chunks in flight and exits 130.
    CommandRun(const Invocation& invocation, const AppSettings& settings,
               const std::atomic<bool>* interrupt = nullptr);

    // The exit status.
    int run();

  private:
    bool readUnits(int& exitCode);
    // Files whose names are known now: read (restore, diff, numbers import),
    // or their folders checked (the commands that write).
    bool prepareFiles(int& exitCode);
    bool prepareFile(UnitInput& input, int& exitCode);
    // The command shows what it read, beyond a line about its file.
    bool showsResult() const;
    FieldTable probedPorts(const FieldTable& ports);
    void unitEnded(std::size_t unit, const UnitResult& result);
    void printResults(const std::vector<UnitResult>& results) const;
    // The results as -t/--terse and -f/--fields print them.
    FieldTable fieldTable(const std::vector<UnitResult>& results) const;

    const Invocation& invocation_;
    FileClaims claims_;
    RunPlan plan_;
    std::vector<UnitRoute> units_;
    std::vector<UnitInput> inputs_;
    ProgressBar* progress_ = nullptr; // while the units run
    int unreachable_ = 0;             // registry units without a route, not run
};

// A one-line message on standard error: "velaconf-cli: text".
void printError(const QString& text);
