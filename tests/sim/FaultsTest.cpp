// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/Faults.h"
#include "sim/WrlLine.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Checks how a fault plan decides the fate of each reply, how request rules and late-reply
// settings are parsed from text and applied, and how a WRL line is put together. A FaultPlan
// counts requests and replies from one call of next to the following one, so the calls must come
// in request order and each case needs a new plan. The plan tests mostly collect one letter per
// request, which lets a wrong position show directly against the expected string.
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
    // This mark stays on once reached: replies 4, 5 and 6 all carry it, where a keyed hang-up
    // marks only the replies to matching requests.
    hangUpAfterFour.hangUpAfter = 4;
    Faults lateTwoToFour;
    // The fields are first request, count and milliseconds, so three requests from the 2nd on are
    // late: 2, 3 and 4.
    lateTwoToFour.late = {2, 3, 300};
    lateTwoToFour.delayMs = 20;
    Faults lateLast;
    // The range runs on to request 10, past the six made here, so only the last one shows as late.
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
        Faults faults = c.faults;
        std::string drops, corrupts, hangUps, delays;
        for (int i = 0; i < 6; ++i) {
            const ReplyFate fate = plan.next(faults, DeviceRequest{});
            EXPECT_TRUE(fate.answer) << c.name;
            drops += fate.drop ? 'x' : '.';
            corrupts += fate.corrupt ? 'x' : '.';
            hangUps += fate.hangUpAfter ? 'x' : '.';
            // Zero is tested first because most cases have no delay of their own, and 0 would
            // otherwise read as 'd'. With delayMs 20 an ordinary reply gives 20 and a late one
            // 320, as the two delays add up. Any other value becomes '?', which no expected string
            // contains.
            delays += fate.delayMs == 0                        ? '.'
                      : fate.delayMs == c.faults.delayMs       ? 'd'
                      : fate.delayMs == c.faults.delayMs + 300 ? 'L'
                                                               : '?';
        }
        EXPECT_EQ(drops, c.drops) << c.name;
        EXPECT_EQ(corrupts, c.corrupts) << c.name;
        EXPECT_EQ(hangUps, c.hangUps) << c.name;
        EXPECT_EQ(delays, c.delays) << c.name;
        // A dropped or corrupted reply still counts as a reply; otherwise "drop every 2nd" would
        // lose its rhythm after the first drop.
        EXPECT_EQ(plan.replies(), 6) << c.name;
        EXPECT_EQ(plan.requests(), 6) << c.name;
    }
}

// A silent device makes no replies, so reply counts stand still while
// request counts (which the late fault follows) go on.
TEST(FaultPlan, silenceCountsRequestsButNoReplies) {
    Faults faults;
    faults.silent = true;
    // Every reply is to be dropped, so the first fate shows that silence comes before the drop:
    // with no answer there is nothing to mark.
    faults.dropEvery = 1;
    faults.late = {1, 1, 100};
    FaultPlan plan;
    const ReplyFate first = plan.next(faults, DeviceRequest{});
    EXPECT_FALSE(first.answer);
    EXPECT_FALSE(first.drop);
    faults.silent = false;
    // This is request 2 but reply 1. The drop follows the reply count and applies; the late range
    // covers request 1 alone and is already past.
    const ReplyFate second = plan.next(faults, DeviceRequest{});
    EXPECT_TRUE(second.answer);
    EXPECT_TRUE(second.drop);
    EXPECT_EQ(second.delayMs, 0) << "the late request was the silent first one";
    EXPECT_EQ(plan.requests(), 2);
    EXPECT_EQ(plan.replies(), 1);
}

namespace {
DeviceRequest memoryRequest(char command, uint32_t address) {
    DeviceRequest request;
    request.kind = RequestKind::memory;
    request.command = static_cast<uint8_t>(command);
    request.address = address;
    return request;
}
} // namespace

// A keyed fault meets the request it is aimed at however many others come
// before it, and meets it again when it is sent again.
TEST(FaultPlan, keyedFaultsPickTheirRequestsByWhatTheyAsk) {
    struct Case {
        const char* name;
        std::vector<DeviceRequest> requests;
        std::string hangUps; // x: the line goes dead after this reply
        std::string delays;  // L: late, . not
    };
    // Each of the two others differs from the aimed request in one field, the address or the
    // command, so a rule that ignored either field would be caught.
    const DeviceRequest aimed = memoryRequest('r', 0xE100), other = memoryRequest('r', 0x400),
                        write = memoryRequest('w', 0xE100);
    const Case cases[] = {
        {"first", {aimed, other, other}, "x..", "L.."},
        {"after others", {other, other, other, aimed}, "...x", "...L"},
        {"sent again", {other, aimed, aimed, other}, ".xx.", ".LL."},
        {"a write there", {write, other}, "..", ".."},
    };
    for (const Case& c : cases) {
        Faults faults;
        RequestRule reads;
        reads.kind = RequestKind::memory;
        reads.command = 'r';
        reads.from = reads.to = 0xE100;
        // The same rule feeds two separate faults, and a matching request has to get both the
        // hang-up mark and the delay.
        faults.hangUpAfterReplyTo = reads;
        faults.lateTo.push_back({reads, 300});
        FaultPlan plan;
        std::string hangUps, delays;
        for (const DeviceRequest& request : c.requests) {
            const ReplyFate fate = plan.next(faults, request);
            hangUps += fate.hangUpAfter ? 'x' : '.';
            // delayMs is left at its default, so a late reply has exactly 300 and the others 0.
            delays += fate.delayMs == 300 ? 'L' : fate.delayMs == 0 ? '.' : '?';
        }
        EXPECT_EQ(hangUps, c.hangUps) << c.name;
        EXPECT_EQ(delays, c.delays) << c.name;
    }
}

// first=n: only the first n requests that match are picked.
TEST(FaultPlan, aRuleOfTheFirstNPicksNoMore) {
    Faults faults;
    RequestRule rule;
    // Kind and command stay unset and match anything, so the address range alone decides.
    rule.from = 0x800;
    rule.to = 0x8FF;
    rule.first = 2;
    faults.lateTo.push_back({rule, 50});
    FaultPlan plan;
    std::string delays;
    // 0x700 and 0x900 lie outside and do not use up the count. 0x800 and 0x8FF are the two picks,
    // which also shows that the end of the range belongs to it. The last two addresses match as
    // well but come too late.
    for (uint32_t address : {0x700u, 0x800u, 0x900u, 0x8FFu, 0x800u, 0x850u})
        delays += plan.next(faults, memoryRequest('r', address)).delayMs == 50 ? 'L' : '.';
    EXPECT_EQ(delays, ".L.L..");
}

TEST(RequestRule, parsesItsFields) {
    struct Case {
        const char* text;
        int kind;     // -1: any
        char command; // 0: any
        uint32_t from, to;
        int first;
        int ms;          // -1: none
        int storeOffset; // -2: none, -1: every byte inverted
    };
    // A field left out matches everything, so a missing address becomes the full range from 0 to
    // UINT32_MAX. A single address sets both ends alike. A plus sign adds an offset, here 0x800 +
    // 2560 = 0x1200, and a minus sign gives a range with its last address included.
    const Case cases[] = {
        {"", -1, 0, 0, UINT32_MAX, 0, -1, -2},
        {"kind=memory,cmd=r,at=0xE100", 1, 'r', 0xE100, 0xE100, 0, -1, -2},
        {"kind=6", 6, 0, 0, UINT32_MAX, 0, -1, -2},
        {"kind=outputs,cmd=w", 11, 'w', 0, UINT32_MAX, 0, -1, -2},
        {"at=0x800+2560,first=1", -1, 0, 0x1200, 0x1200, 1, -1, -2},
        {"at=0x800-0x87ff,ms=300", -1, 0, 0x800, 0x87FF, 0, 300, -2},
        {"cmd=w,byte=invert", -1, 'w', 0, UINT32_MAX, 0, -1, -1},
        {"cmd=w,byte=3:0x41", -1, 'w', 0, UINT32_MAX, 0, -1, 3},
    };
    for (const Case& c : cases) {
        // parse puts the fields that are not part of matching, such as ms and byte, into extras,
        // and the caller decides whether they are allowed.
        RequestRule::Extras extras;
        const auto rule = RequestRule::parse(c.text, extras);
        ASSERT_TRUE(rule.has_value()) << c.text;
        EXPECT_EQ(rule->kind ? int(*rule->kind) : -1, c.kind) << c.text;
        EXPECT_EQ(rule->command ? char(*rule->command) : 0, c.command) << c.text;
        EXPECT_EQ(rule->from, c.from) << c.text;
        EXPECT_EQ(rule->to, c.to) << c.text;
        EXPECT_EQ(rule->first, c.first) << c.text;
        EXPECT_EQ(extras.ms.value_or(-1), c.ms) << c.text;
        // Two levels of optional fold into one number: no store change is -2, a change without an
        // offset is -1, and otherwise it is the offset itself.
        const int storeOffset = !extras.store          ? -2
                                : extras.store->offset ? int(*extras.store->offset)
                                                       : -1;
        EXPECT_EQ(storeOffset, c.storeOffset) << c.text;
        if (c.storeOffset == 3) {
            EXPECT_EQ(extras.store->value, 0x41) << c.text;
        }
    }
}

TEST(RequestRule, refusesAnythingElse) {
    // Among these are values one past their range (256 for a byte, 0x100000000 for an address), a
    // range that runs backwards, a count of 0 and an empty field between two commas.
    for (const char* text :
         {"kind=nothing", "kind=256", "cmd=x", "at=0x900-0x800", "at=0x800+", "at=0x100000000",
          "first=0", "first=two", "byte=1:256", "byte=1", "colour=red", "kind", "kind=1,,cmd=r"}) {
        RequestRule::Extras extras;
        EXPECT_FALSE(RequestRule::parse(text, extras).has_value()) << text;
    }
}

TEST(LateReplies, parsesFromCountAndMilliseconds) {
    struct Case {
        const char* text;
        bool valid;
        LateReplies late;
    };
    // Requests are numbered from 1 and the count must be at least 1, but 0 milliseconds is
    // accepted. Text after the last number is refused, not ignored.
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
        // A refused text has no value to compare, and reading the empty optional would be
        // undefined.
        if (!late) continue;
        EXPECT_EQ(late->from, c.late.from) << c.text;
        EXPECT_EQ(late->count, c.late.count) << c.text;
        EXPECT_EQ(late->ms, c.late.ms) << c.text;
    }
    // Start 3 and count 2 cover requests 3 and 4; request 5 is the first one outside.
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
    // 17 characters pass whole and an 18th is cut off. A carriage return inside the text is
    // removed, since it would look like the start of the line's own ending.
    const Case cases[] = {
        {"", "WRL: \r\n"},
        {"RING", "WRL: RING\r\n"},
        {"12345678901234567", "WRL: 12345678901234567\r\n"},
        {"123456789012345678", "WRL: 12345678901234567\r\n"},
        {"a\rb", "WRL: ab\r\n"},
    };
    for (const Case& c : cases) {
        // The longest line takes 5 bytes of prefix, 17 of text and 2 of line ending, 24 in all.
        uint8_t out[WrlLine::maxSize];
        const std::size_t size = WrlLine::build(c.text, out);
        // The string is built from the returned size, so the check does not depend on a zero byte
        // after the line.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), size), c.line) << c.text;
    }
}
