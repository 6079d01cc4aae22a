// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "UnitJob.h"
#include "UnitRoute.h"

#include <QJsonObject>
#include <QString>
#include <vector>

// The results of a run as standard output shows them.
namespace RunReport {

// "ok", "refused", "no reply", "bad input", "not run" for an exit status: the words of
// the JSON documents, the same in every language.
QString resultWord(int exitCode);

// The status a unit's run ends with: its result's, except that diff answers
// 1 for a unit that differs from its file, as diff(1) does.
int exitStatus(const UnitResult& result, Command command);

// A unit's result as JSON: unit, route, result, exitCode, seconds, file and
// error, and what the command read (info, outputs, differences …).
QJsonObject unitObject(const UnitRoute& route, const UnitResult& result, Command command);

// The table at the end of a fleet: unit, result, seconds and file, one row a
// unit in the list's order, and a line with the count that succeeded.
// words gives the language.
QString summaryTable(const std::vector<UnitRoute>& units, const std::vector<UnitResult>& results,
                     const Edition& words);

// How a fleet's units came out: a unit that never ran (--fail-fast) has
// not failed.
struct Counts {
    int succeeded = 0;
    int failed = 0;
    int notRun = 0;
};
Counts countsOf(const std::vector<UnitResult>& results);
// The counts as JSON: succeeded, failed and notRun.
void insertCounts(QJsonObject& object, const std::vector<UnitResult>& results);

// The exit status of a fleet: that of the first unit in the list that failed.
int fleetExitCode(const std::vector<UnitResult>& results);

} // namespace RunReport
