// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchRow.h"

#include <algorithm>
#include <cstdio>

namespace {
// Sorts a copy, so the row keeps its values in the order they were added.
std::vector<double> sorted(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values;
}
} // namespace

// The 0 of an empty row is no result: ok() and worstOk() test for emptiness themselves, so it
// cannot pass as a good figure.
double BenchRow::min() const {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double BenchRow::max() const {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double BenchRow::median() const {
    if (values.empty()) return 0;
    const std::vector<double> in = sorted(values);
    // The values 1, 2, 9 give mid 1 and the median 2; 1, 2, 4, 9 give mid 2 and (2 + 4) / 2 = 3.
    const std::size_t mid = in.size() / 2;
    return in.size() % 2 ? in[mid] : (in[mid - 1] + in[mid]) / 2;
}

void BenchRow::print() const {
    if (values.empty()) return printMissing("no run completed");
    // Only the printed figures are rounded. With decimals 2 and target 1.003, a median of 1.004
    // shows as 1.00 and is still OVER.
    std::printf("%s: %s  min %.*f  median %.*f  (target <= %g) %s\n", name.c_str(), measure.c_str(),
                decimals, min(), decimals, median(), target, ok() ? "ok" : "OVER");
    std::fflush(stdout);
}

void BenchRow::printWorst() const {
    if (values.empty()) return printMissing("no run completed");
    std::printf("%s: %s  worst %.*f  median %.*f  min %.*f  over %zu runs  (target <= %g in "
                "every run) %s\n",
                name.c_str(), measure.c_str(), decimals, max(), decimals, median(), decimals, min(),
                values.size(), target, worstOk() ? "ok" : "OVER");
    std::fflush(stdout);
}

// Ends in OVER, so a measure that could not be taken counts as missed.
void BenchRow::printMissing(const std::string& why) const {
    std::printf("%s: %s  not measured: %s  (target <= %g) OVER\n", name.c_str(), measure.c_str(),
                why.c_str(), target);
    std::fflush(stdout);
}

void printRatio(const char* name, double measured, double reference, double target) {
    const double ratio = measured / reference;
    std::printf("%s: %.4f / %.4f = ratio %.4f (target at most %.4f) %s\n", name, measured,
                reference, ratio, target, ratio <= target ? "ok" : "OVER");
}
