// SPDX-License-Identifier: GPL-3.0-or-later
// Replies that do not answer the request waiting: another kind, or a header
// announcing more data than any reply carries. They are dropped, nothing is
// written outside the chunk's place, and the chunk is sent again as usual.
#include "ScriptedDevice.h"
#include "device/DeviceLink.h"
#include "support/SimPort.h"
#include "support/TestLink.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t chunk = 256;
constexpr std::size_t place = 1024; // where the chunk goes in the transfer buffer

DeviceRequest memoryRead() {
    DeviceRequest r;
    r.password = {'0', '9', '5', '8'};
    r.kind = RequestKind::memory;
    r.address = 0x800;
    r.length = chunk;
    return r;
}

std::vector<uint8_t> chunkData() {
    std::vector<uint8_t> data(chunk);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    return data;
}

// The first request gets the foreign reply, every later one the right one.
void readOnce(const std::vector<uint8_t>& foreignReply) {
    ScriptedDevice device([&](int request, const DeviceRequest&) {
        return request == 1 ? foreignReply : replyFrame(RequestKind::memory, 'a', chunkData());
    });
    ASSERT_TRUE(device.started());
    mapPort(5, device.terminalPath());
    TestLink test(Edition::czech(), quickTiming());
    ASSERT_EQ(test.link.port().openPort(4), 0);
    TransferBuffer& buffer = test.link.buffer();
    buffer.bytes.fill(0xEE);

    ASSERT_TRUE(test.link.exchange().transferBlock(memoryRead(), false, place, chunk));
    // At least twice: a machine slower than the short wait sends it once more.
    EXPECT_GE(device.requests(), 2) << "the foreign reply answered nothing; the chunk went again";
    const std::vector<uint8_t> expected = chunkData();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.bytes.begin() + place));
    EXPECT_EQ(buffer.bytes[place + chunk], 0) << "the 0 after the data";
    const auto untouched = [](uint8_t b) { return b == 0xEE; };
    EXPECT_TRUE(std::all_of(buffer.bytes.begin(), buffer.bytes.begin() + place, untouched));
    EXPECT_TRUE(
        std::all_of(buffer.bytes.begin() + place + chunk + 1, buffer.bytes.end(), untouched));
}

TEST(ForeignReplies, LengthBombsAreDroppedAndTheChunkIsRetried) {
    for (uint32_t length : {0x7FFFFFFFu, 0x80000000u, 200000u}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bomb = headerAnnouncing(RequestKind::memory, length);
        bomb.insert(bomb.end(), 300, 0x42);
        readOnce(bomb);
    }
}

TEST(ForeignReplies, AFirmwareReplyDoesNotAnswerAMemoryChunk) {
    const std::string firmware = "Dornak-18-09-12";
    readOnce(replyFrame(RequestKind::firmware, 'a', {firmware.begin(), firmware.end()}));
}

TEST(ForeignReplies, AChunkOfAnotherLengthDoesNotAnswer) {
    readOnce(replyFrame(RequestKind::memory, 'a', std::vector<uint8_t>(200, 0x33)));
}

} // namespace
