// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Each run of a benchmark is a fresh process: the program starts itself
// again with "--child <mode>", the child measures once and reports on its
// standard output, one line each:
//   figure NAME VALUE    a number the parent makes rows of
//   note TEXT            shown under the run
//   fail TEXT            the run did not measure what it should
// So nothing one run leaves behind (caches, memory, an open port) weighs on
// the next, and the resident memory of a run is its own.
struct RunFigures {
    bool completed = false; // the child exited with 0 and reported no failure
    QHash<QString, double> figures;
    QStringList notes;
    QString failure;
};

namespace ChildRuns {
// The mode after "--child", or empty in the parent.
QString childMode(int argc, char** argv);
// "--runs N" of the parent, else fallback.
int runCount(int argc, char** argv, int fallback);

// Parent: runs the child of mode `runs` times, one after the other, each
// at most timeoutMs, and prints each run's notes as they come.
QList<RunFigures>
run(const QString& mode, int runs, int timeoutMs,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// The values of one figure over the runs that completed.
std::vector<double> values(const QList<RunFigures>& runs, const QString& name);

// Child: what it reports.
void figure(const char* name, double value);
void note(const QString& text);
// Reports the failure and gives the exit code of a failed run (1).
int fail(const QString& text);
} // namespace ChildRuns
