// SPDX-License-Identifier: GPL-3.0-or-later
// The relay-sim program on loopback: its options for late replies, for the
// English unit and for answers past a session's frames.
#include "RelayExchange.h"
#include <csignal>
#include <gtest/gtest.h>
#include <regex>
#include <sys/wait.h>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

constexpr auto relayBound = 5s;

class RelaySimTest : public testing::Test {
  protected:
    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }

    // Starts relay-sim on a free port; the port it listens on.
    uint16_t launch(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--port", "0"});
        child = spawnProgram(RELAY_SIM_PATH, arguments, out, "");
        std::smatch found;
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)\n");
        std::string text;
        waitFor(
            [&] {
                text = readFile(out);
                return std::regex_search(text, found, listening);
            },
            relayBound);
        return found.empty() ? 0 : static_cast<uint16_t>(std::stoi(found[1]));
    }

    int end() {
        kill(child, SIGTERM);
        int status = -1;
        waitpid(child, &status, 0);
        child = -1;
        return status;
    }

    TempFolder folder;
    std::string out = folder.file("stdout.txt");
    pid_t child = -1;
    RelayTexts texts;
};

} // namespace

// The English unit's firmware and configuration block, the second reply
// 400 ms late: st? shows only the first until then, dr? hands out the second
// only after it.
TEST_F(RelaySimTest, lateReplyFromTheEnglishUnit) {
    const uint16_t port = launch({"--edition", "en", "--late", "2,1,400"});
    ASSERT_NE(port, 0);
    const auto ask = [&](const std::string& request) { return exchangeOnLoopback(port, request); };
    ASSERT_EQ(codeOf(ask(texts.plain("rd?"))), 1u);
    ASSERT_EQ(codeOf(ask(texts.post(0, request(4, 'r', 0, 0)))), 1u);
    // Taken before the request goes: the server's 400 ms start when it takes
    // the request, which is before the answer to the post gets back here.
    const auto posted = std::chrono::steady_clock::now();
    ASSERT_EQ(codeOf(ask(texts.post(1, request(1, 'r', 0x400, 198)))), 1u);
    EXPECT_EQ(codeOf(ask(texts.plain("sz?"))), 2u);
    EXPECT_EQ(codeOf(ask(texts.plain("st?"))), 0x5u);
    EXPECT_EQ(codeOf(ask(texts.fetch(1))), 0u);

    ASSERT_TRUE(waitFor([&] { return codeOf(ask(texts.plain("st?"))) == 0x7u; }, relayBound));
    EXPECT_GE(std::chrono::steady_clock::now(), posted + 400ms);

    const std::vector<Piece> firmware = split(RelayTexts::replyIn(ask(texts.fetch(0)), 0));
    ASSERT_EQ(firmware.size(), 1u);
    EXPECT_EQ(firmware[0].data, bytesOf("Dornak-21-05-12 EN", true));
    const std::vector<Piece> block = split(RelayTexts::replyIn(ask(texts.fetch(1)), 1));
    ASSERT_EQ(block.size(), 1u);
    ASSERT_EQ(block[0].data.size(), 198u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block[0].data.data())),
              "Garden cabin Smith");
    const int status = end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Answers past the frames: first the ones that answer a frame never sent
// (the last frame's reply once more), then the merely announced ones. sz?
// and st? count them all; nothing past them is there.
TEST_F(RelaySimTest, answersPastTheFramesOfASession) {
    const uint16_t port = launch({"--answer-unsent", "1", "--announce-extra", "2"});
    ASSERT_NE(port, 0);
    const auto ask = [&](const std::string& request) { return exchangeOnLoopback(port, request); };
    ASSERT_EQ(codeOf(ask(texts.plain("rd?"))), 1u);
    ASSERT_EQ(codeOf(ask(texts.post(0, request(6, 'r', 0, 0)))), 1u);
    EXPECT_EQ(codeOf(ask(texts.plain("sz?"))), 4u);
    EXPECT_EQ(codeOf(ask(texts.plain("st?"))), 0x1Fu);

    const Bytes imei = RelayTexts::replyIn(ask(texts.fetch(0)), 0);
    ASSERT_EQ(split(imei).size(), 1u);
    EXPECT_EQ(RelayTexts::replyIn(ask(texts.fetch(1)), 1), imei);
    for (int index : {2, 3}) {
        const std::string answer = ask(texts.fetch(index));
        EXPECT_EQ(codeOf(answer), 1u) << index;
        EXPECT_TRUE(RelayTexts::replyIn(answer, index).empty()) << index;
    }
    EXPECT_EQ(codeOf(ask(texts.fetch(4))), 0u);

    // A new session without frames has no answers, extra ones neither.
    ASSERT_EQ(codeOf(ask(texts.plain("rd?"))), 1u);
    EXPECT_EQ(codeOf(ask(texts.plain("sz?"))), 0u);
    end();
}

TEST(RelaySim, refusesBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"--late", "2,2"},
        {"--late", "2,0,100"},
        {"--late"},
        {"--edition", "sk"},
        {"--refuse", "cmd=x"},
        {"--refuse"},
        {"--late-to", "kind=memory"},
        {"--store-other", "byte=9"},
        {"--hangup-after", "kind=imei"},
        {"--answer-unsent", "32"},
        {"--announce-extra", "-1"},
        {"--announce-extra"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        int status = -1;
        waitpid(spawnProgram(RELAY_SIM_PATH, arguments, "/dev/null", "/dev/null"), &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments[0];
    }
}

// The faults aimed by rule behind the relay: the read of 0xE100 refused, the
// write to 0x900 acknowledged but stored inverted, the reply to the firmware
// frame available late; the frames around them answered as usual.
TEST_F(RelaySimTest, keyedFaultsMeetTheFramesTheyAreAimedAt) {
    const uint16_t port = launch({"--refuse", "kind=memory,cmd=r,at=0xE100", "--store-other",
                                  "cmd=w,at=0x900", "--late-to", "kind=firmware,ms=60000"});
    ASSERT_NE(port, 0);
    const auto ask = [&](const std::string& request) { return exchangeOnLoopback(port, request); };
    ASSERT_EQ(codeOf(ask(texts.plain("rd?"))), 1u);
    ASSERT_EQ(codeOf(ask(texts.post(0, request(1, 'r', 0xE100, 60)))), 1u);
    ASSERT_EQ(codeOf(ask(texts.post(1, request(1, 'w', 0x900, 2), {0x0F, 0x00}))), 1u);
    ASSERT_EQ(codeOf(ask(texts.post(2, request(1, 'r', 0x900, 2)))), 1u);
    ASSERT_EQ(codeOf(ask(texts.post(3, request(4, 'r', 0, 0)))), 1u);
    // Bits 0 to 2 ready, the late firmware reply not, bit 4 the count of four.
    EXPECT_EQ(codeOf(ask(texts.plain("st?"))), 0x17u);
    const auto statusOf = [&](int index) {
        const std::vector<Piece> pieces =
            split(RelayTexts::replyIn(ask(texts.fetch(index)), index));
        return pieces.empty() ? Piece{} : pieces[0];
    };
    EXPECT_EQ(statusOf(0).header.command, 'h');
    EXPECT_EQ(statusOf(1).header.command, 'a');
    EXPECT_EQ(statusOf(2).data, Bytes({0xF0, 0xFF}));
    EXPECT_EQ(codeOf(ask(texts.fetch(3))), 0u);
    const int status = end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
