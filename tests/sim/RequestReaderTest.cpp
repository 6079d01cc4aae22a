// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/RequestReader.h"
#include "SimTestSupport.h"
#include <gtest/gtest.h>
#include <random>

using namespace simtest;

namespace {

struct Taken {
    uint8_t kind;
    uint8_t command;
    uint32_t address;
    uint32_t length;
    Bytes data;
    bool operator==(const Taken&) const = default;
};

void append(Bytes& stream, const Bytes& more) {
    stream.insert(stream.end(), more.begin(), more.end());
}

// Feeds the stream byte by byte, resetting the reader before the positions
// named in gaps (the line went quiet there).
std::vector<Taken> feed(const Bytes& stream, const std::vector<std::size_t>& gaps = {}) {
    RequestReader reader;
    std::vector<Taken> taken;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        if (std::find(gaps.begin(), gaps.end(), i) != gaps.end()) reader.reset();
        if (reader.put(stream[i])) {
            const DeviceRequest& h = reader.header();
            taken.push_back({h.kind, h.command, h.address, h.length,
                             Bytes(reader.data(), reader.data() + reader.dataCount())});
        }
    }
    return taken;
}

Bytes withByte(Bytes bytes, std::size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

} // namespace

// Every damaged frame is dropped and the frames around it still come through.
TEST(RequestReader, takesGoodFramesAndDropsDamagedOnes) {
    const Bytes firmware = frame(request(4, 'r', 0, 0));
    const Bytes write3 = frame(request(1, 'w', 0x400, 3), {1, 2, 3});
    const Bytes read200 = frame(request(1, 'r', 0x400, 200));
    const Bytes password = frame(request(7, 'w', 128, 5), bytesOf("1234", true));
    const Bytes emptyWrite = frame(request(1, 'w', 0x400, 0));
    const Taken firmwareTaken{4, 'r', 0, 0, {}};
    const Taken write3Taken{1, 'w', 0x400, 3, {1, 2, 3}};
    const Taken read200Taken{1, 'r', 0x400, 200, {}};

    struct Case {
        const char* name;
        Bytes stream;
        std::vector<Taken> expected;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, std::initializer_list<Bytes> parts,
                   std::vector<Taken> expected) {
        Bytes stream;
        for (const Bytes& part : parts)
            append(stream, part);
        cases.push_back({name, stream, expected});
    };
    add("noise before a frame", {bytesOf("AT\r\nOK\x0A\x55"), firmware}, {firmwareTaken});
    add("back to back", {firmware, write3, read200}, {firmwareTaken, write3Taken, read200Taken});
    add("password change carries its five bytes", {password},
        {{7, 'w', 128, 5, bytesOf("1234", true)}});
    add("a write of nothing has no data part", {emptyWrite, firmware},
        {{1, 'w', 0x400, 0, {}}, firmwareTaken});
    add("wrong header sum", {withByte(read200, 15, read200[15] ^ 1), firmware}, {firmwareTaken});
    add("header without its line feed", {withByte(read200, 16, 0x0D), firmware}, {firmwareTaken});
    add("wrong data sum", {withByte(write3, 20, write3[20] ^ 1), firmware}, {firmwareTaken});
    add("data without their line feed", {withByte(write3, 21, 0x0D), firmware}, {firmwareTaken});
    add("changed data byte", {withByte(write3, 18, 9), read200}, {read200Taken});
    // A length no sender can send must not make the reader swallow what follows.
    add("write header with an impossible length", {frame(request(1, 'w', 0, 0x01000000)), firmware},
        {firmwareTaken});

    for (const Case& c : cases) {
        EXPECT_EQ(feed(c.stream), c.expected) << c.name;
    }
}

TEST(RequestReader, splitDeliveryGivesTheSameRequests) {
    Bytes stream = bytesOf("noise");
    for (uint32_t i = 0; i < 20; ++i) {
        append(stream, frame(request(1, 'w', 0x800 + 16 * i, 16), Bytes(16, uint8_t(0xA0 + i))));
        append(stream, frame(request(4, 'r', 0, 0)));
    }
    const std::vector<Taken> whole = feed(stream);
    ASSERT_EQ(whole.size(), 40u);
    // The reader keeps its state between deliveries; cutting the stream
    // anywhere into arbitrary slices must not change what it finds.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        RequestReader reader;
        std::vector<Taken> sliced;
        std::size_t at = 0;
        while (at < stream.size()) {
            const std::size_t slice = std::min<std::size_t>(1 + random() % 40, stream.size() - at);
            for (std::size_t i = at; i < at + slice; ++i) {
                if (!reader.put(stream[i])) continue;
                const DeviceRequest& h = reader.header();
                sliced.push_back({h.kind, h.command, h.address, h.length,
                                  Bytes(reader.data(), reader.data() + reader.dataCount())});
            }
            at += slice;
        }
        EXPECT_EQ(sliced, whole) << "round " << round;
    }
}

// The start of a frame that never finished swallows the header that follows
// it, unless the line went quiet in between: then the reader starts afresh.
TEST(RequestReader, quietLineAbandonsAPartialFrame) {
    const Bytes firmware = frame(request(4, 'r', 0, 0));
    Bytes stream = {0xAA, 0x01, 0x02, 0x03};
    append(stream, firmware);
    EXPECT_TRUE(feed(stream).empty());
    EXPECT_EQ(feed(stream, {4}).size(), 1u);
}
