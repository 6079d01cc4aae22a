// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayRig.h"

#include "link/LinkTrace.h"
#include "texts/Texts.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {
using Counts = std::array<int, relayCommandCount>; // rd, cl, sz, st, dr

// Runs whole relay sessions against the simulated relay and checks their result, the requests of
// each command, the posted texts and the buffer. A session that succeeds sends rd, one cl per
// frame, sz for the number of answers, st until the status is ready, one dr per answer and a
// closing rd. Tests set the relay's faults before run. The relay's counters and the poster's lists
// add up over a test, so the tests with tables of cases work with differences or clear the lists.
// The last test puts a plain TCP server in the relay's place.
std::string line(int textNumber) {
    return (loadText(Edition::czech(), textNumber) + u'\n').toStdString();
}

} // namespace

TEST_F(RelayRig, FirmwareReadPostsOneHeaderFrameAndLandsAtTheBufferStart) {
    ASSERT_EQ(run(request(RequestKind::firmware, 'r', 0, 0), 0, std::nullopt), RelaySession::done);

    // Two rd requests, because the session resets the relay at its start and again at its end.
    EXPECT_EQ(requests(), (Counts{2, 1, 1, 1, 1}));
    const auto seen = device.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header.kind, RequestKind::firmware);
    EXPECT_EQ(seen[0].header.length, 0u);
    EXPECT_TRUE(seen[0].data.empty());

    const std::string firmware = DeviceTexts{}.firmware;
    // The reply ends in a zero, which stops the string before the filler bytes behind it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.bytes.data())), firmware);
    EXPECT_EQ(net.replyStatus(), 'a');
    EXPECT_EQ(net.repliesReceived(), 1);
    EXPECT_TRUE(net.allRepliesArrived());
    EXPECT_EQ(service.badChecks(), 0);

    // Every line of the session, in order: texts and the code of each exchange.
    const std::vector<std::string> expected = {line(213),    "00000001\n", "00000001\n", line(218),
                                               "00000001\n", line(220),    "00000003\n", line(227),
                                               "00000001\n", "00000001\n", line(222)};
    // The six codes belong to rd, cl, sz, st, dr and rd in that order. The third is the number of
    // answers, here 1, and the fourth is the status 3 that ends the polling.
    EXPECT_EQ(poster.logLines, expected);
    EXPECT_EQ(poster.statusTexts, (std::vector<int>{205, 217, 218, 220, 221, 217}));
    EXPECT_EQ(poster.transfersStarted, 1);
    EXPECT_EQ(poster.transfersEnded, 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RelayRig, WriteOf200BytesTravelsInOneFrame) {
    std::vector<uint8_t> block(200);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 13 + 1);
    std::copy(block.begin(), block.end(), buffer.bytes.begin());

    // The 200 bytes fit into one chunk of 256, so one cl and one dr are enough.
    ASSERT_EQ(run(request(RequestKind::memory, 'w', 0x400, 200), 200, 0), RelaySession::done);

    EXPECT_EQ(requests(), (Counts{2, 1, 1, 1, 1}));
    const auto seen = device.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header.address, 0x400u);
    EXPECT_EQ(seen[0].header.length, 200u);
    EXPECT_EQ(seen[0].data, block);
    EXPECT_EQ(device.peek(0x400, 200), block);
    EXPECT_EQ(net.replyStatus(), 'a');
    EXPECT_EQ(net.repliesReceived(), 1);
}

TEST_F(RelayRig, PieceOf5632BytesPosts22FramesAndEachAnswerLandsInPlace) {
    constexpr std::size_t position = 2048;
    constexpr uint32_t length = 5632;
    auto& bytes = buffer.bytes;
    for (std::size_t i = 0; i < length; ++i)
        bytes[position + i] = static_cast<uint8_t>(i * 7 + 3);
    // Copied before the run, because the answers land in the same part of the buffer the frames
    // were filled from.
    const std::vector<uint8_t> sentBytes = bufferAt(position, length);

    ASSERT_EQ(run(request(RequestKind::memory, 'r', 0x800, length), 0, position),
              RelaySession::done);

    // 5632 / 256 = 22 frames, each with a cl of its own and later a dr. The single sz and st serve
    // the whole piece.
    EXPECT_EQ(requests(), (Counts{2, 22, 1, 1, 22}));
    const auto seen = device.requests();
    ASSERT_EQ(seen.size(), 22u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].header.address, 0x800 + 256 * i) << i;
        EXPECT_EQ(seen[i].header.length, 256u) << i;
        // Reads with a data position carry their chunk too.
        EXPECT_EQ(seen[i].data, std::vector<uint8_t>(sentBytes.begin() + 256 * i,
                                                     sentBytes.begin() + 256 * (i + 1)))
            << i;
    }
    EXPECT_EQ(bufferAt(position, length), device.peek(0x800, length));
    // The byte just below the position still holds the filler from SetUp.
    EXPECT_EQ(bytes[position - 1], 0xEE) << "nothing lands before the data position";
    EXPECT_EQ(net.repliesReceived(), 22);
    EXPECT_TRUE(net.allRepliesArrived());
}

TEST_F(RelayRig, SendDataWithoutLengthPostsNoFrame) {
    // The session asks for the number of answers although it posted no frame, then breaks off
    // without polling, downloading or the closing reset.
    EXPECT_EQ(run(request(RequestKind::memory, 'w', 0x400, 0), 5, 0), RelaySession::brokenOff);
    EXPECT_EQ(requests(), (Counts{1, 0, 1, 0, 0}));
}

TEST_F(RelayRig, CountTopByteIsIgnored) {
    RelayFaults faults;
    // With this byte set, one answer is announced as 0x01000001. Taken whole, that would be more
    // than 16 million downloads.
    faults.countTopByte = 0x01;
    setFaults(faults);
    EXPECT_EQ(run(request(RequestKind::imei, 'r', 0, 0), 0, std::nullopt), RelaySession::done);
    EXPECT_EQ(net.answerCount(), 1u);
    EXPECT_EQ(net.repliesReceived(), 1);
}

TEST_F(RelayRig, WrongPasswordIsAReplyWithStatusH) {
    DeviceRequest wrong = request(RequestKind::firmware, 'r', 0, 0);
    wrong.password = {'1', '1', '1', '1'};
    // The refusal comes from the device and travels back as an ordinary reply, so the session
    // itself counts as done.
    EXPECT_EQ(run(wrong, 0, std::nullopt), RelaySession::done);
    EXPECT_EQ(net.replyStatus(), 'h');
    EXPECT_EQ(net.repliesReceived(), 1);
}

// Sessions that fail, by what goes wrong. Counts are the requests the relay saw.
TEST_F(RelayRig, FailuresEndWithTheirResultTextsAndRequests) {
    // The last two members have defaults, so rows leave them out unless the addressee is what goes
    // wrong.
    struct Case {
        const char* name;
        RelayFaults faults;
        uint32_t length; // of a memory read at 0x800 with a data position
        int result;
        int loggedText; // 0: none
        int shownText;  // 0: none
        Counts counts;
        int replies;
        QString userId = QStringLiteral("ID-uzivatele");
        QString serverName = QStringLiteral("127.0.0.1");
    };
    // Makes a set of faults in which the relay closes the connection on one command, given as its
    // bit.
    auto closeOn = [](RelayCommand command) {
        RelayFaults f;
        f.closeOn = commandBit(command);
        return f;
    };
    RelayFaults refuse;
    refuse.refuseLogin = true;
    // Among the rows below, 31 answers are the most that go through: 31 * 256 bytes end as done,
    // while 32 * 256 break off right after sz. The rows with a bad addressee expect no request at
    // all, since the session gives up before it sends anything.
    const RelayFaults none;
    // clang-format off
    const Case cases[] = {
        {"login refused",              refuse,                    256,      RelaySession::unreachable, 225, 0,   {1, 0, 0, 0, 0},   0},
        {"first reset unanswered",     closeOn(RelayCommand::rd), 256,      RelaySession::unreachable, 0,   212, {1, 0, 0, 0, 0},   0},
        {"frame unanswered",           closeOn(RelayCommand::cl), 512,      RelaySession::brokenOff,   0,   0,   {1, 1, 0, 0, 0},   0},
        {"count unanswered",           closeOn(RelayCommand::sz), 256,      RelaySession::brokenOff,   0,   0,   {1, 1, 1, 0, 0},   0},
        {"answers unanswered",         closeOn(RelayCommand::dr), 512,      RelaySession::done,        222, 0,   {2, 2, 1, 1, 2},   0},
        {"32 answers",                 none,                      32 * 256, RelaySession::brokenOff,   0,   0,   {1, 32, 1, 0, 0},  0},
        {"31 answers",                 none,                      31 * 256, RelaySession::done,        222, 0,   {2, 31, 1, 1, 31}, 31},
        {"line feed in user id",       none,                      256,      RelaySession::unreachable, 224, 205, {0, 0, 0, 0, 0},   0,
         QStringLiteral("ID\nGET x")},
        {"control byte in server name", none,                     256,      RelaySession::unreachable, 224, 205, {0, 0, 0, 0, 0},   0,
         QStringLiteral("ID-uzivatele"), QStringLiteral("127.0.0.1\u010A")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFaults(c.faults);
        // Set again for each row, because the session keeps the addressee of the row before.
        net.setAddressee(c.serverName, c.userId);
        const int before = service.totalRequests();
        // The relay counts on from row to row, so this start value is subtracted below.
        const Counts start = requests();
        poster.logLines.clear();
        poster.statusTexts.clear();

        EXPECT_EQ(run(request(RequestKind::memory, 'r', 0x800, c.length), 0, 0), c.result);

        Counts seen = requests();
        for (std::size_t i = 0; i < seen.size(); ++i)
            seen[i] -= start[i];
        EXPECT_EQ(seen, c.counts);
        // The five commands must add up to the total, which shows that nothing else reached the
        // relay.
        EXPECT_EQ(service.totalRequests() - before,
                  c.counts[0] + c.counts[1] + c.counts[2] + c.counts[3] + c.counts[4]);
        if (c.loggedText) {
            EXPECT_TRUE(logged(c.loggedText));
        }
        if (c.shownText) {
            EXPECT_TRUE(shown(c.shownText));
        }
        EXPECT_EQ(net.repliesReceived(), c.replies);
        // A session that is done can still lack replies: with the answers unanswered it ends as
        // done with 0 of 2. The flag needs both the result and one reply per chunk of 256.
        EXPECT_EQ(net.allRepliesArrived(),
                  c.result == RelaySession::done && c.replies == int(c.length / 256));
        // Waiting here also keeps one row's connection from reaching into the next.
        EXPECT_TRUE(relayIdle()) << "the session left a connection open";
    }
}

// A server whose answers run past the session's frames: announced ones that
// carry nothing, or answers to frames never sent (the last reply once more).
// They are fetched as announced, but none is fed to the parser or stored,
// and the read does not count, though each frame got its own answer.
TEST_F(RelayRig, AnswersPastTheFramesAreDroppedAndTheReadDoesNotCount) {
    // The members answerUnsent and announceExtra are handed to the relay's faults, and frames is
    // what the session should post: one for a length of 0 or 3, three for 3 * 256.
    struct Case {
        const char* name;
        uint8_t kind;
        uint32_t length;
        std::optional<std::size_t> position;
        int answerUnsent;
        int announceExtra;
        int frames;
    };
    // clang-format off
    const Case cases[] = {
        {"IMEI answered twice",             RequestKind::imei,     0,       std::nullopt, 1, 0, 1},
        {"firmware, 3 announced in excess", RequestKind::firmware, 0,       std::nullopt, 0, 3, 1},
        {"3-byte read answered twice",      RequestKind::memory,   3,       0,            1, 0, 1},
        {"3 chunks, 2 announced in excess", RequestKind::memory,   3 * 256, 1024,         0, 2, 3},
        {"3 chunks, one of each past them", RequestKind::memory,   3 * 256, 1024,         1, 1, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffer.bytes.fill(0xEE);
        RelayFaults faults;
        faults.answerUnsent = c.answerUnsent;
        faults.announceExtra = c.announceExtra;
        setFaults(faults);
        const int fetchedBefore = requests()[4];
        // In the last row 3 frames, 1 answer to a frame not sent and 1 empty one make 5 announced
        // answers.
        const int answers = c.frames + c.answerUnsent + c.announceExtra;

        ASSERT_EQ(run(request(c.kind, 'r', 0x800, c.length), 0, c.position), RelaySession::done);

        EXPECT_EQ(net.framesPosted(), c.frames);
        EXPECT_EQ(net.answerCount(), uint32_t(answers));
        EXPECT_EQ(requests()[4] - fetchedBefore, answers) << "every announced answer fetched";
        EXPECT_EQ(net.repliesReceived(), c.frames) << "each frame got its own answer";
        // False although no frame lacks its reply: the announced number has to match the frames as
        // well.
        EXPECT_FALSE(net.allRepliesArrived());
        // Nothing lands past the frames' chunks (the last one's closing zero aside).
        const std::size_t past = c.position.value_or(0) + 256 * std::size_t(c.frames) + 1;
        // The stretch checked is as long as all the answers together, so an excess answer stored
        // behind the others would show. In the last row it starts at 1024 + 768 + 1 = 1793 and
        // covers 5 * 256 = 1280 bytes.
        const std::size_t count = 256 * std::size_t(answers);
        EXPECT_EQ(bufferAt(past, count), std::vector<uint8_t>(count, 0xEE));
        EXPECT_TRUE(relayIdle()) << "the session left a connection open";
    }
}

// The IMEI's reply is not there in time, and an answer to a frame never
// sent (the IMEI once more) follows it: that answer does not stand in for
// the missing one, and nothing of either lands in the buffer.
TEST_F(QuickRelayRig, AnAnswerPastTheFramesNeverStandsInForAMissingOne) {
    RelayFaults faults;
    faults.answerUnsent = 1;
    faults.late = {1, 1, 600000}; // the first frame since the relay started: this session's
    setFaults(faults);

    ASSERT_EQ(run(request(RequestKind::imei, 'r', 0, 0), 0, std::nullopt), RelaySession::done);

    // The missing reply keeps the status from completing, so polling runs to its limit of 61. Both
    // announced answers are fetched after that.
    EXPECT_EQ(requests(), (Counts{2, 1, 1, 61, 2}));
    EXPECT_EQ(net.repliesReceived(), 0);
    EXPECT_FALSE(net.allRepliesArrived());
    // The parser has completed nothing, so the second answer was dropped before it got there and
    // not merely left out of the count.
    EXPECT_EQ(net.parser().completed(), 0u) << "the answer past the frames was fed to the parser";
    EXPECT_EQ(bufferAt(0, 512), std::vector<uint8_t>(512, 0xEE));
}

TEST_F(RelayRig, NoServerIsUnreachable) {
    // Read while the server still runs, then set again after the stop, so the session calls a port
    // where nothing listens any more.
    const uint16_t port = server.port();
    server.stop();
    net.setPort(port);
    EXPECT_EQ(run(request(RequestKind::firmware, 'r', 0, 0), 0, std::nullopt),
              RelaySession::unreachable);
    EXPECT_TRUE(logged(224));
    EXPECT_EQ(poster.statusTexts, std::vector<int>{205});
    // The log and the status text therefore come from the failed connection and not from an
    // answer.
    EXPECT_EQ(service.totalRequests(), 0);
}

TEST_F(RelayRig, UnregisteredUserIdShowsTheMessagePerAnswerAndStillResets) {
    RelayFaults faults;
    faults.unregistered = true;
    setFaults(faults);

    EXPECT_EQ(run(request(RequestKind::memory, 'r', 0x800, 3 * 256), 0, 0), RelaySession::done);

    EXPECT_EQ(requests(), (Counts{2, 3, 1, 1, 3}));
    // The relay's message is shown once per downloaded answer, and three chunks mean three
    // answers.
    EXPECT_EQ(messages, QStringList(3, QStringLiteral("SID_NOT_REGISTRED")));
    EXPECT_EQ(net.parser().completed(), 0u) << "no reply arrived";
    EXPECT_EQ(net.repliesReceived(), 0);
    EXPECT_FALSE(net.allRepliesArrived());
    EXPECT_TRUE(logged(222));
}

// The relay stops taking connections after the first answer: the download
// ends with one message, and the final reset cannot connect either.
TEST_F(RelayRig, LostConnectionDuringTheDownloadSkipsTheRestAndBreaksOff) {
    constexpr std::size_t position = 1024;
    const std::vector<uint8_t> firstAnswer = device.peek(0x800, 256);
    // After the first answer's data the parser leaves one closing zero.
    const std::vector<uint8_t> untouched(2 * 256 - 1, 0xEE);
    // Both checks make sure the device's memory differs from the filler. Otherwise the comparisons
    // at the end could hold without showing whether anything was stored.
    ASSERT_NE(firstAnswer, std::vector<uint8_t>(256, 0xEE));
    ASSERT_NE(device.peek(0x900 + 1, untouched.size()), untouched);
    RelayFaults faults;
    faults.refuseAfterAnswers = 1;
    setFaults(faults);

    EXPECT_EQ(run(request(RequestKind::memory, 'r', 0x800, 3 * 256), 0, position),
              RelaySession::brokenOff);

    EXPECT_EQ(messages, QStringList{QStringLiteral("neotevren socket")});
    // One rd instead of two, as the closing reset can't connect, and one dr although three answers
    // were announced.
    EXPECT_EQ(requests(), (Counts{1, 3, 1, 1, 1}));
    EXPECT_EQ(net.answerCount(), 3u);
    EXPECT_EQ(net.repliesReceived(), 1);
    EXPECT_EQ(bufferAt(position, 256), firstAnswer);
    EXPECT_EQ(bufferAt(position + 256 + 1, untouched.size()), untouched);
    // The text that goes with a download is posted once, so the two skipped answers post none of
    // their own.
    EXPECT_EQ(std::count(poster.statusTexts.begin(), poster.statusTexts.end(), 221), 1);
    EXPECT_TRUE(logged(227));
    EXPECT_FALSE(logged(222));
    EXPECT_TRUE(relayIdle()) << "the session left a connection open";
}

TEST_F(RelayRig, StatusIsPolledOncePerSecondWhileTheWindowGoesOn) {
    RelayFaults faults;
    faults.statusPollsUntilReady = 3;
    setFaults(faults);
    // The timer fires only while the event loop turns, so the ticks show whether the session lets
    // the window go on.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(15);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(request(RequestKind::firmware, 'r', 0, 0), 0, std::nullopt), RelaySession::done);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(requests()[static_cast<int>(RelayCommand::st)], 3);
    // Three polls are two changes of the clock's second apart at least.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
    // At 15 ms a tick, a session of one second has room for about 66, so more than 30 leaves slack
    // for a busy machine.
    EXPECT_GT(ticks, 30) << "the event loop stalled during the session";
    EXPECT_EQ(net.repliesReceived(), 1);
}

TEST_F(QuickRelayRig, StatusThatNeverChangesIsPolled61TimesThenDownloadedAnyway) {
    RelayFaults faults;
    faults.statusNeverCompletes = true;
    setFaults(faults);

    EXPECT_EQ(run(request(RequestKind::firmware, 'r', 0, 0), 0, std::nullopt), RelaySession::done);

    // Running out of polls does not end the session: the answer is still fetched, and the closing
    // reset follows.
    EXPECT_EQ(requests(), (Counts{2, 1, 1, 61, 1}));
    EXPECT_TRUE(logged(226));
    EXPECT_EQ(net.repliesReceived(), 1);
}

namespace {
// The relay exchanges as a trace records them, the secret characters as '*'.
struct TextTrace : LinkTrace {
    // Adds 1 for a transfer announced as serial, so a relay session must leave the count at 0.
    void transferStarted(const DeviceRequest&, bool serial) override { serialStarts += serial; }
    void bytes(Direction direction, const uint8_t* data, std::size_t count,
               const bool* secret) override {
        // Whatever does not go to the relay is filed under answers.
        std::string& out = direction == Direction::toRelay ? requests : answers;
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(secret && secret[i] ? '*' : static_cast<char>(data[i]));
        out.push_back('\n');
    }
    int serialStarts = 0;
    std::string requests, answers;
};
} // namespace

TEST_F(RelayRig, TheTraceSeesEveryExchangeWithTheFramesPasswordsMasked) {
    TextTrace trace;
    net.setTrace(&trace);
    ASSERT_EQ(run(request(RequestKind::firmware, 'r', 0, 0), 0, std::nullopt), RelaySession::done);
    // The trace is local to the test while the session lives on in the rig, so it is detached
    // before the test ends.
    net.setTrace(nullptr);
    EXPECT_EQ(trace.serialStarts, 0);
    const std::size_t frame = trace.requests.find("&c0=");
    ASSERT_NE(frame, std::string::npos);
    // Skips the four characters of "&c0=". The eight masked ones are two whole groups, which carry
    // the first six bytes of the frame. The third group is readable again.
    EXPECT_EQ(trace.requests.substr(frame + 4, 8), "********");
    EXPECT_NE(trace.requests.substr(frame + 12, 4), "****") << "the kind and address stay";
    const std::size_t answer = trace.answers.find("r0=");
    ASSERT_NE(answer, std::string::npos);
    // The reply carries the password too, so its first two groups after "r0=" are masked in the
    // same way.
    EXPECT_EQ(trace.answers.substr(answer + 3, 8), "********");
    EXPECT_NE(trace.requests.find("rd?sid=ID-uzivatele"), std::string::npos);
}

// The answer is read from the socket into the session's own buffer: one
// longer than that buffer is cut there, never overrun, and the exchange
// still ends when the server closes, not at the receive deadline.
TEST_F(RelayRig, AnAnswerLongerThanItsBufferIsCutAndEndsWithTheConnection) {
    QTcpServer longWinded;
    ASSERT_TRUE(longWinded.listen(QHostAddress::LocalHost));
    // The code comes first, so it survives the cut. The filler alone is three times the size of
    // the session's buffer.
    const QByteArray answer =
        QByteArrayLiteral("0x0000002A ") + QByteArray(3 * RequestFormat::answerCapacity, 'x');
    // The signal arrives when this thread handles its events, so the server can answer only while
    // the session keeps the event loop turning.
    QObject::connect(&longWinded, &QTcpServer::newConnection, [&longWinded, &answer] {
        QTcpSocket* const client = longWinded.nextPendingConnection();
        client->write(answer);
        // Qt sends what is still waiting to be written before it closes, so the session gets the
        // long answer first and the end of the connection after it.
        client->disconnectFromHost();
    });
    net.setPort(longWinded.serverPort());
    ASSERT_TRUE(net.connectServer());
    // An empty request will do, because this server answers as soon as a connection is made and
    // doesn't read what is sent.
    EXPECT_EQ(net.serverExchange(RequestFormat::RequestText{}), 0x2Au);
    // One place of the buffer is left for the closing zero, which is why the kept text is one
    // shorter than the capacity.
    EXPECT_EQ(net.lastAnswer(),
              std::string_view(answer.constData(), RequestFormat::answerCapacity - 1));
}
