// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/PtyDevice.h"
#include "SimTestSupport.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

// Drives a PtyDevice over a real terminal: a LineClient writes request frames, the device's
// replies are split into pieces and checked, and the DeviceModel shows which requests were seen
// and what they did to memory. The device works alongside the test, so tests wait for a count or a
// reply before checking, for at most this long. To collect replies, one more request is sent as a
// marker, and whatever arrives ahead of its reply belongs to the test.
constexpr auto bound = 3s;

// Reads everything the device sends up to the reply to a firmware read sent
// as a marker, with the faults switched off for it.
std::vector<Piece> repliesBeforeMarker(LineClient& client, PtyDevice& device) {
    // Left on, a fault such as silence could swallow the marker's reply. The faults stay off
    // afterwards.
    device.setFaults(Faults());
    client.send(frame(request(4, 'r', 0, 0)));
    // Kind 4 marks the end because the requests sent ahead of a marker are kind 1. Text lines are
    // ruled out first, as only framed pieces are judged by their header.
    const auto isMarker = [](const std::vector<Piece>& pieces) {
        return !pieces.empty() && !pieces.back().isLine && pieces.back().header.kind == 4;
    };
    std::vector<Piece> pieces = split(client.readUntil(isMarker, bound));
    EXPECT_TRUE(isMarker(pieces));
    // On a timeout there may be no piece at all, and pop_back on an empty vector is undefined.
    if (!pieces.empty()) pieces.pop_back();
    return pieces;
}

class PtyDeviceTest : public testing::Test {
  protected:
    void SetUp() override {
        link = folder.file("ttyDornak");
        DeviceTexts texts;
        texts.firmware = "V1.0";
        model.setTexts(texts);
        std::string error;
        ASSERT_TRUE(device.start(link, error)) << error;
    }
    // Also runs after a test that has already stopped the device, so stop() is called twice there.
    void TearDown() override { device.stop(); }

    // Sends the frame and waits until the device has dealt with it.
    void exchange(LineClient& client, const Bytes& frame) {
        // Taken before sending, since the device may count the request before send() returns. A
        // counted request need not have been answered yet.
        const std::size_t before = model.requestCount();
        ASSERT_TRUE(client.send(frame));
        ASSERT_TRUE(waitFor([&] { return model.requestCount() == before + 1; }, bound));
    }

    // Order matters: the device is built on the model, and members are destroyed in reverse, so
    // the device goes before the model and the folder.
    TempFolder folder;
    std::string link;
    DeviceModel model;
    PtyDevice device{model};
};

} // namespace

TEST_F(PtyDeviceTest, answersThroughTheLinkedTerminal) {
    char target[256] = {};
    // readlink does not terminate the string; the zeroed buffer, with one byte held back, does.
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), device.slavePath());

    LineClient client(link);
    ASSERT_TRUE(client.isOpen());
    ASSERT_TRUE(client.send(frame(request(1, 'r', 0x80, 5))));
    const std::vector<Piece> pieces =
        split(client.readUntil([](const std::vector<Piece>& p) { return !p.empty(); }, bound));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].headerSumOk && pieces[0].dataSumOk);
    EXPECT_EQ(pieces[0].header.command, 'a');
    EXPECT_EQ(pieces[0].data, bytesOf("0958", true));
}

// The program opens and closes the port again and again (port search).
TEST_F(PtyDeviceTest, terminalSurvivesTheProgramClosingIt) {
    for (int round = 0; round < 3; ++round) {
        LineClient client(link);
        ASSERT_TRUE(client.isOpen()) << round;
        EXPECT_TRUE(repliesBeforeMarker(client, device).empty()) << round;
    }
    // The markers are the only requests here, one per round.
    EXPECT_EQ(model.requestCount(), 3u);
}

TEST_F(PtyDeviceTest, writesReachMemory) {
    LineClient client(link);
    exchange(client, frame(request(1, 'w', 0xE100, 4), {6, 7, 8, 9}));
    EXPECT_EQ(model.peek(0xE100, 4), Bytes({6, 7, 8, 9}));
    const std::vector<Piece> pieces = repliesBeforeMarker(client, device);
    // A write is acknowledged by a header without data.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].header.command, 'a');
    EXPECT_EQ(pieces[0].header.length, 0u);
}

// Each named fault over four memory reads: which replies arrive and how.
TEST_F(PtyDeviceTest, faultsShapeTheReplies) {
    struct Case {
        const char* name;
        Faults faults;
        std::string arrives; // per request: g good, c corrupt header sum, h refused, - nothing
        bool wrlLines;
    };
    Faults drop;
    drop.dropEvery = 2;
    Faults corrupt;
    corrupt.corruptEvery = 2;
    Faults wrl;
    wrl.wrl = "SMS OK";
    Faults silent;
    silent.silent = true;
    Faults refuse;
    refuse.refuseAll = true;
    const Case cases[] = {
        {"none", Faults(), "gggg", false},
        {"drop every 2nd", drop, "g-g-", false},
        {"corrupt every 2nd", corrupt, "gcgc", false},
        {"WRL lines", wrl, "gggg", true},
        {"silent", silent, "----", false},
        {"refuse all", refuse, "hhhh", false},
    };
    for (const Case& c : cases) {
        PtyDevice fresh(model); // a device of its own, so reply counts start at 1
        std::string error;
        ASSERT_TRUE(fresh.start("", error)) << error;
        fresh.setFaults(c.faults);
        LineClient client(fresh.slavePath());
        // Each request reads its own address, so a reply shows which request it answers even when
        // others are missing.
        for (uint32_t i = 0; i < 4; ++i)
            exchange(client, frame(request(1, 'r', 0x400 + i, 1)));
        // Dropped replies count too: "g-g-" still reaches 4. Waiting here keeps the faults in
        // force until the fourth reply is dealt with, before the marker switches them off.
        ASSERT_TRUE(waitFor([&] { return fresh.replies() == (c.faults.silent ? 0 : 4); }, bound));

        const std::vector<Piece> pieces = repliesBeforeMarker(client, fresh);

        std::string arrived(4, '-');
        for (const Piece& piece : pieces) {
            if (piece.isLine) {
                EXPECT_TRUE(c.wrlLines) << c.name;
                EXPECT_EQ(piece.data, bytesOf("SMS OK")) << c.name;
                continue;
            }
            // An address below 0x400 wraps to a huge unsigned value, so the one check below guards
            // the index at both ends.
            const uint32_t i = piece.header.address - 0x400;
            ASSERT_LT(i, 4u) << c.name;
            arrived[i] = !piece.headerSumOk ? 'c' : piece.header.command == 'h' ? 'h' : 'g';
        }
        EXPECT_EQ(arrived, c.arrives) << c.name;
        // With WRL lines, four lines plus four replies make 8; with every second reply dropped, 4
        // - 2 = 2.
        EXPECT_EQ(pieces.size(),
                  c.wrlLines ? 8u : 4u - std::count(arrived.begin(), arrived.end(), '-'))
            << c.name;
        EXPECT_EQ(model.requestCount(), 5u) << c.name; // every request was seen, the marker too
        // The model is shared by all cases, and each expects its count to start at zero: four
        // reads plus the marker make 5.
        model.clearRequests();
    }
}

TEST_F(PtyDeviceTest, silentDeviceDoesNotActOnWrites) {
    Faults silent;
    silent.silent = true;
    device.setFaults(silent);
    LineClient client(link);
    const Bytes before = model.peek(0x400, 2);
    // A silent device still counts the request, so this wait ends although no reply comes.
    exchange(client, frame(request(1, 'w', 0x400, 2), {1, 2}));
    EXPECT_EQ(model.peek(0x400, 2), before);
    EXPECT_TRUE(repliesBeforeMarker(client, device).empty());
}

TEST_F(PtyDeviceTest, hangUpEndsTheLineAfterTheNthReply) {
    Faults hangUp;
    hangUp.hangUpAfter = 2;
    device.setFaults(hangUp);
    LineClient client(link);
    const auto oneReply = [](const std::vector<Piece>& p) { return p.size() == 1; };
    client.send(frame(request(4, 'r', 0, 0)));
    EXPECT_EQ(split(client.readUntil(oneReply, bound)).size(), 1u);
    client.send(frame(request(4, 'r', 0, 0)));
    EXPECT_EQ(split(client.readUntil(oneReply, bound)).size(), 1u);
    EXPECT_TRUE(client.readsEnd(bound));
    EXPECT_TRUE(waitFor([&] { return device.hungUp(); }, bound));
    // After the hang-up the send itself fails, so the count stays at the two answered requests.
    EXPECT_FALSE(client.send(frame(request(4, 'r', 0, 0))));
    EXPECT_EQ(model.requestCount(), 2u);
}

// Timing is what these check: pacing and delay must stretch the exchange.
TEST_F(PtyDeviceTest, pacedAndDelayedRepliesTakeTheirTime) {
    struct Case {
        const char* name;
        Faults faults;
        std::chrono::milliseconds least;
    };
    Faults paced;
    paced.pace = true;
    Faults delayed;
    delayed.delayMs = 300;
    // A 192-byte read is a 211-byte frame: 110 ms on a 19200 baud line.
    const Case cases[] = {{"paced", paced, 105ms}, {"delayed", delayed, 300ms}};
    for (const Case& c : cases) {
        // Replaces the whole set, so the delayed case runs unpaced.
        device.setFaults(c.faults);
        LineClient client(link);
        const auto started = std::chrono::steady_clock::now();
        client.send(frame(request(1, 'r', 0x800, 192)));
        const std::vector<Piece> pieces =
            split(client.readUntil([](const std::vector<Piece>& p) { return !p.empty(); }, bound));
        const auto took = std::chrono::steady_clock::now() - started;
        ASSERT_EQ(pieces.size(), 1u) << c.name;
        EXPECT_EQ(pieces[0].data.size(), 192u) << c.name;
        EXPECT_GE(took, c.least) << c.name;
        // The extra second leaves room for a busy machine while still catching a reply that is far
        // too late.
        EXPECT_LT(took, c.least + 1s) << c.name;
    }
}

TEST_F(PtyDeviceTest, stopRemovesTheLinkAndLeavesOtherFilesAlone) {
    device.stop();
    struct stat info {};
    // lstat looks at the link itself; stat would also fail on a link left dangling.
    EXPECT_NE(lstat(link.c_str(), &info), 0);

    const std::string plain = folder.file("plain");
    std::fclose(std::fopen(plain.c_str(), "w"));
    PtyDevice other(model);
    std::string error;
    EXPECT_FALSE(other.start(plain, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(lstat(plain.c_str(), &info), 0);
    // Still a regular file, so the refused start did not put a link in its place.
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

// The program opens its port for exclusive use; once it has closed the port
// it must be able to open it again (as any user, not only root).
TEST_F(PtyDeviceTest, exclusiveUseEndsWhenTheProgramCloses) {
    {
        LineClient first(link);
        ASSERT_TRUE(first.isOpen());
        ASSERT_EQ(ioctl(first.fd(), TIOCEXCL), 0);
    }
    // Retried because the device may notice the close only a little later.
    EXPECT_TRUE(waitFor(
        [&] {
            LineClient again(link);
            int exclusive = 1;
            // Root can open an exclusive terminal anyway, so the flag itself is read as well.
            return again.isOpen() && ioctl(again.fd(), TIOCGEXCL, &exclusive) == 0 &&
                   exclusive == 0;
        },
        bound));
    LineClient client(link);
    EXPECT_TRUE(repliesBeforeMarker(client, device).empty());
}
