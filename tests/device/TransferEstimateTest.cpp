// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/TransferEstimate.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Unit = TransferEstimate::Unit;

struct EstimateCase {
    Unit unit;
    uint32_t done;
    uint32_t total;
    std::chrono::milliseconds elapsed;
    const char* label;
};
// The case's name in the test list; printed as bytes, the padding between the
// fields would give it another name in every build.
void PrintTo(const EstimateCase& c, std::ostream* out) {
    *out << (c.unit == Unit::bytes ? "bytes " : "pieces ") << c.done << " of " << c.total
         << " after " << c.elapsed.count() << " ms";
}

class EstimateLabels : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateLabels, ShowDoneOfTotalAndTheTimeLeftAtTheRateSoFar) {
    const EstimateCase& c = GetParam();
    for (const Edition* edition : {&Edition::czech(), &Edition::english()}) {
        TransferEstimate estimate;
        const TransferEstimate::Clock::time_point start{};
        estimate.start(c.unit, start);
        estimate.update(c.done, c.total, start + c.elapsed);
        EXPECT_EQ(estimate.label(*edition), QString::fromUtf8(c.label));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, EstimateLabels,
    ::testing::Values(
        // 22 528 bytes left at 12 288 bytes in 4.9 s: 8.98 s, shown as 9.
        EstimateCase{Unit::bytes, 12288, 34816, 4900ms, "12 288 / 34 816 B · 9 s"},
        // Rounded up: a few milliseconds left still read as a second.
        EstimateCase{Unit::bytes, 12032, 12290, 6000ms, "12 032 / 12 290 B · 1 s"},
        EstimateCase{Unit::bytes, 12290, 12290, 6400ms, "12 290 / 12 290 B · 0 s"},
        EstimateCase{Unit::bytes, 256, 1000, 0ms, "256 / 1 000 B · 0 s"},
        // Nothing moved yet: no rate, no time.
        EstimateCase{Unit::bytes, 0, 200, 500ms, "0 / 200 B"},
        // Through the server, pieces of 5632 bytes; the seventh is 1024 bytes.
        EstimateCase{Unit::pieces, 11264, 34816, 2000ms, "2 / 7 · 5 s"},
        EstimateCase{Unit::pieces, 34816, 34816, 9000ms, "7 / 7 · 0 s"},
        EstimateCase{Unit::pieces, 5632, 12290, 1000ms, "1 / 3 · 2 s"}));

TEST(TransferEstimate, GroupsThousandsWithASpace) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "0"},          {999, "999"},        {1000, "1 000"},
        {34816, "34 816"}, {131072, "131 072"}, {4294967295u, "4 294 967 295"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(TransferEstimate::grouped(count), QString::fromUtf8(text)) << count;
}

TEST(TransferEstimate, ANewTransferForgetsTheRateOfTheLastOne) {
    TransferEstimate estimate;
    const TransferEstimate::Clock::time_point start{};
    estimate.start(Unit::bytes, start);
    estimate.update(100, 1000, start + 100s);
    estimate.start(Unit::pieces, start + 200s);
    EXPECT_EQ(estimate.doneUnits(), 0u);
    EXPECT_FALSE(estimate.secondsLeft().has_value());
    // The rate is measured from the new start.
    estimate.update(5632, 11264, start + 201s);
    EXPECT_EQ(estimate.secondsLeft(), 1);
}

} // namespace
