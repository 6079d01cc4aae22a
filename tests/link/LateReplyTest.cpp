// SPDX-License-Identifier: GPL-3.0-or-later
// The device answers some consecutive requests late, at delays around the
// one-to-two-second reply wait. A late reply must never be taken for the
// answer of a later try or chunk: a read either fails or brings the unit's
// bytes, a write that succeeds leaves exactly the list in the unit.
#include "device/DeviceLink.h"
#include "support/SimPort.h"
#include "support/TestLink.h"

#include <gtest/gtest.h>
#include <numeric>
#include <ostream>
#include <vector>

namespace {

constexpr uint32_t listAddress = 0x800;
constexpr uint32_t listSize = 0x8800;
// A chunk in the middle of the list: the delayed run starts with its request.
constexpr int firstLateRequest = 10;

struct LateCase {
    int delayMs;
    int lateRequests;
    bool write;
};

void PrintTo(const LateCase& c, std::ostream* out) {
    *out << (c.write ? "write" : "read") << ' ' << c.lateRequests << " late by " << c.delayMs
         << " ms";
}

DeviceRequest numberList(uint8_t command) {
    DeviceRequest r;
    r.password = {'0', '9', '5', '8'};
    r.kind = RequestKind::memory;
    r.address = listAddress;
    r.length = listSize;
    r.command = command;
    return r;
}

class LateReplyTable : public ::testing::TestWithParam<LateCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.started());
        ASSERT_EQ(sim.open(test.link), 0);
        Faults faults;
        faults.late = {firstLateRequest, GetParam().lateRequests, GetParam().delayMs};
        sim.device.setFaults(faults);
    }
    SimPort sim{3};
    TestLink test;
};

TEST_P(LateReplyTable, NeverGiveSuccessWithWrongBytes) {
    SerialExchange& exchange = test.link.exchange();
    TransferBuffer& buffer = test.link.buffer();
    if (!GetParam().write) {
        // Every chunk of the unit's list differs from every other, so a
        // chunk's data at another chunk's place shows.
        DeviceMemory memory = sim.model.memory();
        std::vector<uint8_t> unit(listSize);
        for (std::size_t i = 0; i < unit.size(); ++i)
            unit[i] = static_cast<uint8_t>(i / 256 * 7 + i % 251);
        memory.write(listAddress, unit.data(), unit.size());
        sim.model.setMemory(memory);
        buffer.bytes.fill(0xEE);
        const bool ok = exchange.transferBlock(numberList('r'), false, 0, 256);
        if (ok) {
            EXPECT_TRUE(std::equal(unit.begin(), unit.end(), buffer.bytes.begin()))
                << "success with wrong bytes";
        }
        EXPECT_EQ(buffer.bytes[listSize + 1], 0xEE) << "nothing beyond the block";
        RecordProperty("succeeded", ok ? "yes" : "no");
        return;
    }
    std::vector<uint8_t> list(listSize);
    std::iota(list.begin(), list.end(), uint8_t{1});
    std::copy(list.begin(), list.end(), buffer.bytes.begin());
    const bool ok = exchange.transferBlock(numberList('w'), true, 0, 128);
    if (ok) {
        EXPECT_EQ(sim.model.peek(listAddress, listSize), list) << "success with wrong bytes";
    }
    RecordProperty("succeeded", ok ? "yes" : "no");
}

std::vector<LateCase> lateCases() {
    std::vector<LateCase> cases;
    for (bool write : {false, true})
        for (int late : {1, 4})
            for (int delay : {1200, 1500, 1800, 2500})
                cases.push_back({delay, late, write});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LateReplyTable, ::testing::ValuesIn(lateCases()),
                         [](const auto& info) {
                             const LateCase& c = info.param;
                             return std::string(c.write ? "Write" : "Read") +
                                    std::to_string(c.lateRequests) + "LateBy" +
                                    std::to_string(c.delayMs);
                         });

} // namespace
