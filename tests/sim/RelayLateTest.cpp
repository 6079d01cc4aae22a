// SPDX-License-Identifier: GPL-3.0-or-later
// Late replies behind the relay server, on a made-up clock: which answers
// st? reports as there and dr? hands out, at which moment.
#include "RelayExchange.h"
#include "relay-sim/RelayService.h"
#include <gtest/gtest.h>

using namespace simtest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const Clock::time_point relayEpoch = Clock::time_point(1h);

// A relay with its own device and clock.
struct Relay {
    explicit Relay(const RelayFaults& faults) { service.setFaults(faults); }
    uint32_t code(const std::string& request) { return codeOf(service.handle(request).text); }
    std::string answer(const std::string& request) { return service.handle(request).text; }

    Clock::time_point now = relayEpoch;
    DeviceModel device;
    RelayService service{device, [this] { return now; }};
    RelayTexts texts;
};

DeviceRequest readOne(uint32_t i) {
    return request(1, 'r', 0x400 + i, 1);
}

} // namespace

// Frames 2 and 3 of four late by 300 ms, posted 10 ms apart: reply 4 is due
// at once but the device answers in order, so it comes with reply 3.
TEST(RelayLate, repliesBecomeAvailableInOrderEachAtItsTime) {
    RelayFaults faults;
    faults.late = {2, 2, 300};
    Relay relay(faults);
    ASSERT_EQ(relay.code(relay.texts.plain("rd?")), 1u);
    for (int i = 0; i < 4; ++i) {
        relay.now = relayEpoch + i * 10ms;
        ASSERT_EQ(relay.code(relay.texts.post(i, readOne(i))), 1u) << i;
    }
    EXPECT_EQ(relay.code(relay.texts.plain("sz?")), 4u);

    struct Poll {
        Clock::duration at;
        uint32_t status;  // bit 4: the answers are being gathered; bit i: answer i is there
        bool secondThere; // dr? hands out answer 1
    };
    const Poll polls[] = {
        {30ms, 0x11, false}, {309ms, 0x11, false}, {310ms, 0x13, true},
        {319ms, 0x13, true}, {320ms, 0x1F, true},  {900ms, 0x1F, true},
    };
    for (const Poll& poll : polls) {
        relay.now = relayEpoch + poll.at;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(poll.at).count();
        EXPECT_EQ(relay.code(relay.texts.plain("st?")), poll.status) << ms << " ms";
        const std::string second = relay.answer(relay.texts.fetch(1));
        EXPECT_EQ(codeOf(second), poll.secondThere ? 1u : 0u) << ms << " ms";
        EXPECT_EQ(RelayTexts::replyIn(second, 1).empty(), !poll.secondThere) << ms << " ms";
    }

    // Nothing else changes: the same replies as without the fault, and each
    // frame reached the device once.
    Relay onTime{RelayFaults()};
    onTime.code(onTime.texts.plain("rd?"));
    for (int i = 0; i < 4; ++i) {
        onTime.code(onTime.texts.post(i, readOne(i)));
        const Bytes reply = RelayTexts::replyIn(relay.answer(relay.texts.fetch(i)), i);
        EXPECT_FALSE(reply.empty()) << i;
        EXPECT_EQ(reply, RelayTexts::replyIn(onTime.answer(onTime.texts.fetch(i)), i)) << i;
    }
    EXPECT_EQ(relay.device.requestCount(), 4u);
    EXPECT_EQ(relay.service.requests(RelayCommand::cl), 4);

    // Frames are counted since start, across sessions: the fifth is on time.
    relay.now = relayEpoch + 2s;
    ASSERT_EQ(relay.code(relay.texts.plain("rd?")), 1u);
    ASSERT_EQ(relay.code(relay.texts.post(0, readOne(4))), 1u);
    EXPECT_EQ(relay.code(relay.texts.plain("st?")), 0x3u);
}

// A session's late reply holds back the next session's too: one device
// answers them all in turn.
TEST(RelayLate, laterSessionWaitsBehindALateReply) {
    RelayFaults faults;
    faults.late = {1, 1, 500};
    Relay relay(faults);
    relay.code(relay.texts.plain("rd?"));
    relay.code(relay.texts.post(0, readOne(0)));
    relay.now = relayEpoch + 100ms;
    relay.code(relay.texts.plain("rd?"));
    relay.code(relay.texts.post(0, readOne(1)));
    EXPECT_EQ(relay.code(relay.texts.plain("st?")), 0x2u);
    relay.now = relayEpoch + 500ms;
    EXPECT_EQ(relay.code(relay.texts.plain("st?")), 0x3u);
}
