// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

// One row of the benchmark table: the figures of the runs of one measure,
// printed in the one format run_all.sh collects,
//   number-list read: elapsed/wire  min 1.0012  median 1.0019  (target <= 1.003) ok
// The row is judged on its median (or on its worst run where the target says
// "in every run"), so one disturbed run on a busy machine does not decide it.
struct BenchRow {
    std::string name;    // "number-list read"
    std::string measure; // "elapsed/wire"
    double target = 0;   // at most this
    int decimals = 4;
    std::vector<double> values;

    double min() const;
    double median() const;
    double max() const;
    bool ok() const { return !values.empty() && median() <= target; }
    bool worstOk() const { return !values.empty() && max() <= target; }

    // min and median, judged on the median.
    void print() const;
    // worst, median and best of many runs, judged on the worst.
    void printWorst() const;
    // A row whose measure could not be taken: why, in the row's place.
    void printMissing(const std::string& why) const;
};

// A single measured ratio against its reference, printed on one line with
// the target it is held to.
void printRatio(const char* name, double measured, double reference, double target);
