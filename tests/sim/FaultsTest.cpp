#include "sim/Faults.h"
#include "sim/WrlLine.h"
#include <gtest/gtest.h>
#include <string>

TEST(FaultPlan, marksTheNthRepliesTheHangUpAndTheLateRequests) {
    struct Case {
        const char* name;
        Faults faults;
        std::string drops; // one letter per request: x marked, . not, - no reply at all
        std::string corrupts;
        std::string hangUps;
        std::string delays; // d: delayMs, L: delayMs and the late time, . none
    };
    Faults dropSecond;
    dropSecond.dropEvery = 2;
    Faults corruptThird;
    corruptThird.corruptEvery = 3;
    Faults hangUpAfterFour;
    hangUpAfterFour.hangUpAfter = 4;
    Faults lateTwoToFour;
    lateTwoToFour.late = {2, 3, 300};
    lateTwoToFour.delayMs = 20;
    Faults lateLast;
    lateLast.late = {6, 5, 300};
    const Case cases[] = {
        {"none", Faults(), "......", "......", "......", "......"},
        {"drop every 2nd", dropSecond, ".x.x.x", "......", "......", "......"},
        {"corrupt every 3rd", corruptThird, "......", "..x..x", "......", "......"},
        {"hang up after 4", hangUpAfterFour, "......", "......", "...xxx", "......"},
        {"late 2 to 4, delay", lateTwoToFour, "......", "......", "......", "dLLLdd"},
        {"late from 6", lateLast, "......", "......", "......", ".....L"},
    };
    for (const Case& c : cases) {
        FaultPlan plan;
        std::string drops, corrupts, hangUps, delays;
        for (int i = 0; i < 6; ++i) {
            const ReplyFate fate = plan.next(c.faults);
            EXPECT_TRUE(fate.answer) << c.name;
            drops += fate.drop ? 'x' : '.';
            corrupts += fate.corrupt ? 'x' : '.';
            hangUps += fate.hangUpAfter ? 'x' : '.';
            delays += fate.delayMs == 0                        ? '.'
                      : fate.delayMs == c.faults.delayMs       ? 'd'
                      : fate.delayMs == c.faults.delayMs + 300 ? 'L'
                                                               : '?';
        }
        EXPECT_EQ(drops, c.drops) << c.name;
        EXPECT_EQ(corrupts, c.corrupts) << c.name;
        EXPECT_EQ(hangUps, c.hangUps) << c.name;
        EXPECT_EQ(delays, c.delays) << c.name;
        EXPECT_EQ(plan.replies(), 6) << c.name;
        EXPECT_EQ(plan.requests(), 6) << c.name;
    }
}

// A silent device makes no replies, so reply counts stand still while
// request counts (which the late fault follows) go on.
TEST(FaultPlan, silenceCountsRequestsButNoReplies) {
    Faults faults;
    faults.silent = true;
    faults.dropEvery = 1;
    faults.late = {1, 1, 100};
    FaultPlan plan;
    const ReplyFate first = plan.next(faults);
    EXPECT_FALSE(first.answer);
    EXPECT_FALSE(first.drop);
    faults.silent = false;
    const ReplyFate second = plan.next(faults);
    EXPECT_TRUE(second.answer);
    EXPECT_TRUE(second.drop);
    EXPECT_EQ(second.delayMs, 0) << "the late request was the silent first one";
    EXPECT_EQ(plan.requests(), 2);
    EXPECT_EQ(plan.replies(), 1);
}

TEST(LateReplies, parsesFromCountAndMilliseconds) {
    struct Case {
        const char* text;
        bool valid;
        LateReplies late;
    };
    const Case cases[] = {
        {"2,2,300", true, {2, 2, 300}},
        {"1,10,0", true, {1, 10, 0}},
        {"0,2,300", false, {}},
        {"2,0,300", false, {}},
        {"2,2,-1", false, {}},
        {"2,2", false, {}},
        {"2,2,300,4", false, {}},
        {"2,,300", false, {}},
        {"a,2,300", false, {}},
        {"2,2,300ms", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const auto late = LateReplies::parse(c.text);
        ASSERT_EQ(late.has_value(), c.valid) << c.text;
        if (!late) continue;
        EXPECT_EQ(late->from, c.late.from) << c.text;
        EXPECT_EQ(late->count, c.late.count) << c.text;
        EXPECT_EQ(late->ms, c.late.ms) << c.text;
    }
    const LateReplies late{3, 2, 100};
    std::string covered;
    for (int request = 1; request <= 6; ++request)
        covered += late.covers(request) ? 'x' : '.';
    EXPECT_EQ(covered, "..xx..");
}

TEST(WrlLine, isPrefixTextAtMost17CharactersAndCrLf) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"", "WRL: \r\n"},
        {"RING", "WRL: RING\r\n"},
        {"12345678901234567", "WRL: 12345678901234567\r\n"},
        {"123456789012345678", "WRL: 12345678901234567\r\n"},
        {"a\rb", "WRL: ab\r\n"},
    };
    for (const Case& c : cases) {
        uint8_t out[WrlLine::maxSize];
        const std::size_t size = WrlLine::build(c.text, out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), size), c.line) << c.text;
    }
}
