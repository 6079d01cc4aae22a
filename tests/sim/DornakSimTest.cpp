#include "SimTestSupport.h"
#include "sim/DeviceMemory.h"
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace simtest;
using namespace std::chrono_literals;

namespace {

constexpr auto bound = 5s;

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts dornak-sim with the arguments; its messages go nowhere when quiet.
pid_t spawn(std::vector<std::string> arguments, bool quiet) {
    arguments.insert(arguments.begin(), DORNAK_SIM_PATH);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (quiet && std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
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
        child = spawn(arguments, false);
        ASSERT_TRUE(waitFor([&] { return exists(link); }, bound));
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
            client.readUntil([](const std::vector<Piece>& p) { return p.size() == 2; }, bound));
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[1].data, bytesOf("X9", true));
    }
    // SIGUSR1 saves while the device runs on.
    kill(child, SIGUSR1);
    EXPECT_TRUE(waitFor([&] { return exists(memory); }, bound));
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
        split(client.readUntil([](const std::vector<Piece>& p) { return !p.empty(); }, bound));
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
    };
    for (const std::vector<std::string>& arguments : cases) {
        int status = -1;
        waitpid(spawn(arguments, true), &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments.size();
    }
}
