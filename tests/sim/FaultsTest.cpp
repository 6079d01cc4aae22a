#include "sim/Faults.h"
#include "sim/WrlLine.h"
#include <gtest/gtest.h>
#include <string>

TEST(FaultPlan, marksTheNthRepliesAndTheHangUp) {
    struct Case {
        const char* name;
        Faults faults;
        std::string drops; // one letter per reply: x marked, . not
        std::string corrupts;
        std::string hangUps;
    };
    Faults dropSecond;
    dropSecond.dropEvery = 2;
    Faults corruptThird;
    corruptThird.corruptEvery = 3;
    Faults hangUpAfterFour;
    hangUpAfterFour.hangUpAfter = 4;
    const Case cases[] = {
        {"none", Faults(), "......", "......", "......"},
        {"drop every 2nd", dropSecond, ".x.x.x", "......", "......"},
        {"corrupt every 3rd", corruptThird, "......", "..x..x", "......"},
        {"hang up after 4", hangUpAfterFour, "......", "......", "...xxx"},
    };
    for (const Case& c : cases) {
        FaultPlan plan;
        std::string drops, corrupts, hangUps;
        for (int i = 0; i < 6; ++i) {
            const ReplyFate fate = plan.next(c.faults);
            drops += fate.drop ? 'x' : '.';
            corrupts += fate.corrupt ? 'x' : '.';
            hangUps += fate.hangUpAfter ? 'x' : '.';
        }
        EXPECT_EQ(drops, c.drops) << c.name;
        EXPECT_EQ(corrupts, c.corrupts) << c.name;
        EXPECT_EQ(hangUps, c.hangUps) << c.name;
        EXPECT_EQ(plan.replies(), 6) << c.name;
    }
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
