// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimTestSupport.h"
#include "sim/DeviceMemory.h"
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

constexpr auto simBound = 5s;

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Starts dornak-sim with the arguments; its messages go to errors (a file),
// or nowhere when that is "/dev/null".
pid_t spawn(const std::vector<std::string>& arguments, const std::string& errors = "") {
    return spawnProgram(DORNAK_SIM_PATH, arguments, "", errors);
}

class DornakSimTest : public testing::Test {
  protected:
    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }

    void launch(const std::vector<std::string>& arguments) {
        child = spawn(arguments, errors);
        ASSERT_TRUE(waitFor([&] { return exists(link); }, simBound));
    }

    // Ends the simulator with the signal; its exit status.
    int end(int signal) {
        kill(child, signal);
        int status = -1;
        waitpid(child, &status, 0);
        child = -1;
        return status;
    }

    TempFolder folder;
    std::string link = folder.file("tty");
    std::string memory = folder.file("memory.bin");
    std::string log = folder.file("requests.log");
    std::string errors = folder.file("stderr.txt");
    pid_t child = -1;
};

} // namespace

TEST_F(DornakSimTest, keepsMemoryAcrossRunsAndLogsRequests) {
    launch({"--link", link, "--memory", memory, "--log", log, "--firmware", "X9"});
    {
        LineClient client(link);
        client.send(frame(request(1, 'w', 0x190, 3), {'S', 'N', 0}));
        client.send(frame(request(4, 'r', 0, 0)));
        const std::vector<Piece> pieces = split(
            client.readUntil([](const std::vector<Piece>& p) { return p.size() == 2; }, simBound));
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[1].data, bytesOf("X9", true));
    }
    // SIGUSR1 saves while the device runs on.
    kill(child, SIGUSR1);
    EXPECT_TRUE(waitFor([&] { return exists(memory); }, simBound));
    const int status = end(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(exists(link));
    EXPECT_EQ(readFile(log), "kind 1 w address 400 length 3 data 534e00\n"
                             "kind 4 r address 0 length 0 data \n");

    DeviceMemory saved;
    std::string error;
    ASSERT_TRUE(saved.load(memory, error)) << error;
    EXPECT_EQ(saved.at(0x190), 'S');
    EXPECT_EQ(saved.at(0x191), 'N');

    // A second run starts from the saved memory.
    launch({"--link", link, "--memory", memory});
    LineClient client(link);
    client.send(frame(request(1, 'r', 0x190, 3)));
    const std::vector<Piece> pieces =
        split(client.readUntil([](const std::vector<Piece>& p) { return !p.empty(); }, simBound));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].data, Bytes({'S', 'N', 0}));
    EXPECT_EQ(end(SIGINT), 0);
}

TEST(DornakSim, refusesBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--link", "/tmp/x", "--drop", "0"},
        {"--link", "/tmp/x", "--delay", "soon"},
        {"--link", "/tmp/x", "extra"},
        {"--link", "/tmp/x", "--no-such-option"},
        {"--link", "/tmp/x", "--late", "2,2"},
        {"--link", "/tmp/x", "--late", "0,1,300"},
        {"--link", "/tmp/x", "--edition", "de"},
        {"--link", "/tmp/x", "--refuse", "kind=nothing"},
        {"--link", "/tmp/x", "--refuse", "at=0x400,ms=300"},
        {"--link", "/tmp/x", "--late-to", "at=0x400"},
        {"--link", "/tmp/x", "--store-other", "cmd=w,ms=300"},
        {"--link", "/tmp/x", "--hangup-after", "kind=imei,byte=invert"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        int status = -1;
        waitpid(spawn(arguments, "/dev/null"), &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments.size();
    }
}

// Faults aimed by rule: the read of 0xE100 refused, the write to 0x900
// acknowledged but stored with a byte changed, the firmware reply late, and
// the line dead after the IMEI's reply; the requests around them are answered
// as usual.
TEST_F(DornakSimTest, keyedFaultsMeetTheRequestsTheyAreAimedAt) {
    launch({"--link", link, "--refuse", "kind=memory,cmd=r,at=0xE100", "--store-other",
            "cmd=w,at=0x900,byte=1:0x41", "--late-to", "kind=firmware,ms=300", "--hangup-after",
            "kind=imei"});
    LineClient client(link);
    const auto reply = [&](const DeviceRequest& request, const Bytes& data = {}) {
        EXPECT_TRUE(client.send(frame(request, data)));
        const std::vector<Piece> pieces = split(
            client.readUntil([](const std::vector<Piece>& p) { return !p.empty(); }, simBound));
        return pieces.empty() ? Piece{} : pieces[0];
    };
    EXPECT_EQ(reply(request(1, 'r', 0x400, 4)).header.command, 'a');
    EXPECT_EQ(reply(request(1, 'r', 0xE100, 60)).header.command, 'h');
    EXPECT_EQ(reply(request(1, 'r', 0xE100, 60)).header.command, 'h') << "sent again";
    EXPECT_EQ(reply(request(1, 'w', 0x900, 3), {1, 2, 3}).header.command, 'a');
    EXPECT_EQ(reply(request(1, 'r', 0x900, 3)).data, Bytes({1, 0x41, 3}));
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(reply(request(4, 'r', 0, 0)).header.command, 'a');
    EXPECT_GE(std::chrono::steady_clock::now(), sent + 300ms) << "the firmware reply came early";
    EXPECT_EQ(reply(request(6, 'r', 0, 0)).header.command, 'a');
    EXPECT_TRUE(client.readsEnd(simBound));
}

// Requests 2 and 3 late: the replies still come in order, the late ones not
// before their time, and the device saw each request once.
TEST_F(DornakSimTest, lateRepliesKeepTheirOrder) {
    launch({"--link", link, "--log", log, "--late", "2,2,300"});
    LineClient client(link);
    const auto read = [](uint32_t i) { return frame(request(1, 'r', 0x400 + i, 1)); };
    ASSERT_TRUE(client.send(read(0)));
    ASSERT_EQ(client.readTimed(1, simBound).size(), 1u);
    const auto sentAt = std::chrono::steady_clock::now();
    for (uint32_t i = 1; i < 4; ++i)
        ASSERT_TRUE(client.send(read(i)));
    const std::vector<TimedPiece> replies = client.readTimed(3, simBound);
    ASSERT_EQ(replies.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(replies[i].piece.header.address, 0x401 + i) << "replies out of order";
        EXPECT_GE(replies[i].arrived, sentAt + 300ms) << "reply " << i + 2 << " early";
    }
    EXPECT_EQ(end(SIGTERM), 0);
    const std::string lines = readFile(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4);
}

// With pacing the simulator reports at exit how late it moved the paced
// bytes and how many crossed the line: here one 17-byte request and the
// 17 + 3 + 2 bytes of the reply carrying "X9" and its zero byte.
TEST_F(DornakSimTest, pacingIsReportedAtExit) {
    struct Case {
        const char* option;
        int pacedBytes;
    };
    for (const Case& c : {Case{"--pace", 17 + 22}, Case{"--pace-replies-only", 22}}) {
        launch({"--link", link, "--firmware", "X9", c.option});
        {
            LineClient client(link);
            ASSERT_TRUE(client.send(frame(request(4, 'r', 0, 0))));
            ASSERT_EQ(client.readTimed(1, simBound).size(), 1u) << c.option;
        }
        EXPECT_EQ(end(SIGTERM), 0);
        const std::string report = readFile(errors);
        const std::regex lateness(
            "pacing lateness: max [0-9]+\\.[0-9]{2} ms, mean [0-9]+\\.[0-9]{2} "
            "ms over ([0-9]+) bytes\n");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(report, found, lateness)) << c.option << ": " << report;
        EXPECT_EQ(std::stoi(found[1]), c.pacedBytes) << c.option;
        EXPECT_NE(report.find("wire bytes: 17 received, 22 sent"), std::string::npos)
            << c.option << ": " << report;
    }
    launch({"--link", link});
    EXPECT_EQ(end(SIGTERM), 0);
    EXPECT_EQ(readFile(errors).find("pacing"), std::string::npos) << "reported without pacing";
}

// The English unit: its own configuration block and texts, and texts given on
// the command line in its code page (the pound sign is 0xA3 in Windows-1252;
// Windows-1250 has none).
TEST_F(DornakSimTest, englishEditionPlaysTheEnglishUnit) {
    struct Case {
        const char* edition;
        std::string userName;
        Bytes credit;
    };
    const Case cases[] = {
        {"en", "Garden cabin Smith", {0xA3, '5', 0}},
        {"cz", "Zahradn\xED chatka Nov\xE1k\xF9", {'?', '5', 0}},
    };
    for (const Case& c : cases) {
        launch({"--link", link, "--edition", c.edition, "--credit", "\u00A35"});
        LineClient client(link);
        ASSERT_TRUE(client.send(frame(request(1, 'r', 0x400, 198))));
        ASSERT_TRUE(client.send(frame(request(5, 'w', 0, 5), bytesOf("*22#", true))));
        const std::vector<TimedPiece> replies = client.readTimed(2, simBound);
        ASSERT_EQ(replies.size(), 2u) << c.edition;
        const Bytes& block = replies[0].piece.data;
        ASSERT_EQ(block.size(), 198u) << c.edition;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), c.userName)
            << c.edition;
        EXPECT_EQ(replies[1].piece.data, c.credit) << c.edition;
        EXPECT_EQ(end(SIGTERM), 0);
    }
}
