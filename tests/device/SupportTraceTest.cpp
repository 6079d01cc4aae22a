// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/SupportTrace.h"

#include "QtPrinting.h"
#include "platform/Wait.h"
#include "support/FileMode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Builds the time in the local zone, as the trace does for its file names and line stamps, so the
// expected texts hold in whatever zone the tests run.
int64_t localMs(int year, int month, int day, int hour, int minute, int second, int ms) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

// Gives each test an empty temporary folder and a clock that moves only when the test moves it, so
// file names and time stamps can be compared exactly.
class TraceFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Makes a trace without starting its writer, so a test can fill the queue first. The capacity
    // counts lines, not bytes. The clock refers back to this fixture, so a trace must not outlive
    // it; those held in a test's local variables end in time.
    std::unique_ptr<SupportTrace> makeTrace(std::size_t capacity = 8192) {
        SupportTrace::Options options;
        options.folder = folder.path() + QStringLiteral("/trace");
        options.capacity = capacity;
        options.now = [this] { return now.load(); };
        return std::make_unique<SupportTrace>(options);
    }
    // Waits until the writer has written everything queued.
    static bool caughtUp(const SupportTrace& trace) {
        // Gives up after five seconds and returns false, so callers assert on it before they read
        // any file.
        return Wait::forMs([&] { return trace.written() == trace.queued(); }, 5000);
    }
    // The lines of one file in the trace folder. A file that cannot be opened gives an empty list,
    // so a missing file shows up as a failed comparison.
    QStringList lines(const QString& name) const {
        QFile file(folder.path() + QStringLiteral("/trace/") + name);
        if (!file.open(QIODevice::ReadOnly)) return {};
        // The newline that ends the last line would otherwise add an empty entry.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList files() const {
        return QDir(folder.path() + QStringLiteral("/trace")).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir folder;
    // Atomic, as the test changes the clock while a started trace may be reading it.
    std::atomic<int64_t> now{localMs(2024, 5, 17, 14, 3, 12, 345)};
};

// Follows one request and one answer into the file. Each line shows up to 16 bytes, so the 17-byte
// frame takes two lines and its line feed stands alone on the second. Secret bytes become ** in
// the hex part and * in the text part, and bytes that do not print become dots.
TEST_F(TraceFiles, ATransferIsMarkedAndItsBytesShownInHexAndAsciiWithPasswordsMasked) {
    auto trace = makeTrace();
    trace->start();

    DeviceRequest read;
    read.password = {'0', '9', '5', '8'};
    read.kind = RequestKind::memory;
    read.address = 0x400;
    read.length = 200;
    // The second argument appears as "serial" at the end of the expected line.
    trace->transferStarted(read, true);
    // A request frame: start byte, password, kind, address, length, 'r', sum, line feed.
    const uint8_t frame[17] = {0xAA, '0',  '9',  '5',  '8',  0x01, 0x00, 0x04, 0x00,
                               0x00, 0xC8, 0x00, 0x00, 0x00, 'r',  0x52, 0x0A};
    // Fills one flag for each byte of the frame. The expected line shows the four password bytes,
    // 1 to 4, masked and the start byte before them left readable.
    bool secret[17];
    markFrameSecrets(frame, sizeof frame, secret);
    // The two milliseconds tell the lines apart: the transfer is stamped .345, the bytes after it
    // .347.
    now += 2;
    trace->bytes(LinkTrace::Direction::toDevice, frame, sizeof frame, secret);
    const char answer[] = "HTTP/1.1 200 OK";
    bool answerSecret[15] = {};
    // Bytes 9 and 10 are the first two digits of "200", so the text reads "**0 OK". The length of
    // 15 leaves out the zero byte that ends the literal.
    answerSecret[9] = answerSecret[10] = true;
    trace->bytes(LinkTrace::Direction::fromRelay, reinterpret_cast<const uint8_t*>(answer), 15,
                 answerSecret);
    ASSERT_TRUE(caughtUp(*trace));

    EXPECT_EQ(lines(QStringLiteral("2024-05-17.log")),
              QStringList({
                  "14:03:12.345 == memory read 0x0400, 200 B, serial",
                  "14:03:12.347 >unit  aa ** ** ** ** 01 00 04 00 00 c8 00 00 00 72 52  "
                  ".****.........rR",
                  "14:03:12.347 >unit  0a                                               .",
                  "14:03:12.347 <relay 48 54 54 50 2f 31 2e 31 20 ** ** 30 20 4f 4b     "
                  "HTTP/1.1 **0 OK",
              }));
}

// Nine dated files exist already and the trace adds a tenth for 12 January. The seven newest are 4
// to 9 and 12, so 1 to 3 go. Names that are not dates are neither counted nor deleted.
TEST_F(TraceFiles, OneFileADayAndTheSevenNewestKept) {
    // QFile does not create folders, so the trace folder has to exist before the old files are
    // made.
    QDir().mkpath(folder.path() + QStringLiteral("/trace"));
    for (int day = 1; day <= 9; ++day) {
        QFile old(folder.path() + QStringLiteral("/trace/2024-01-0%1.log").arg(day));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    for (const char* other : {"notes.txt", "old.log"}) {
        QFile file(folder.path() + QStringLiteral("/trace/") + QLatin1String(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto trace = makeTrace();
    trace->start();
    const uint8_t byte = 0x41;
    // The last millisecond of the day, so that the next line, two milliseconds later, belongs to
    // another file.
    now = localMs(2024, 1, 12, 23, 59, 59, 999);
    trace->bytes(LinkTrace::Direction::toDevice, &byte, 1, nullptr);
    ASSERT_TRUE(caughtUp(*trace));
    EXPECT_EQ(files(), QStringList({"2024-01-04.log", "2024-01-05.log", "2024-01-06.log",
                                    "2024-01-07.log", "2024-01-08.log", "2024-01-09.log",
                                    "2024-01-12.log", "notes.txt", "old.log"}));

    // Past midnight the next line starts the next day's file.
    now = localMs(2024, 1, 13, 0, 0, 0, 1);
    // The clock was moved only after the writer had caught up, so the first line could not slip
    // into the new day. This file is again one too many, and 4 January goes.
    trace->bytes(LinkTrace::Direction::fromDevice, &byte, 1, nullptr);
    ASSERT_TRUE(caughtUp(*trace));
    EXPECT_EQ(files(), QStringList({"2024-01-05.log", "2024-01-06.log", "2024-01-07.log",
                                    "2024-01-08.log", "2024-01-09.log", "2024-01-12.log",
                                    "2024-01-13.log", "notes.txt", "old.log"}));
    // The line written before midnight stays alone in its own file.
    EXPECT_EQ(lines(QStringLiteral("2024-01-12.log")).size(), 1);
    EXPECT_EQ(
        lines(QStringLiteral("2024-01-13.log")),
        QStringList({"00:00:00.001 <unit  41                                               A"}));
}

TEST_F(TraceFiles, AFullQueueDropsLinesAndCountsThemInsteadOfWaiting) {
    // The writer has not started: nothing leaves the queue of four lines.
    auto trace = makeTrace(4);
    // Each byte holds its own index, so the hex in the file tells which part of the data a line
    // came from.
    uint8_t bytes[100];
    for (int i = 0; i < 100; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    // 100 bytes make six lines of 16 and one of 4. The queue takes the first four and the other
    // three are counted as dropped; the call returns although nothing empties the queue.
    trace->bytes(LinkTrace::Direction::toRelay, bytes, sizeof bytes, nullptr); // 7 lines
    EXPECT_EQ(trace->queued(), 4u);
    EXPECT_EQ(trace->dropped(), 3u);

    trace->start();
    ASSERT_TRUE(caughtUp(*trace));
    const QStringList written = lines(QStringLiteral("2024-05-17.log"));
    // The four queued lines and one more that tells how many were left out.
    ASSERT_EQ(written.size(), 5);
    // The fourth line starts at byte 48, which is 0x30. So the oldest lines are kept and the
    // newest are the ones dropped.
    EXPECT_TRUE(written[3].startsWith(QStringLiteral("14:03:12.345 >relay 30 31 32")))
        << written[3].toStdString();
    EXPECT_EQ(written[4],
              QStringLiteral("14:03:12.345 !! 3 lines left out: the trace could not keep up"));
}

// There is no wait for the writer here: destroying the trace must itself write out the queue. 800
// bytes make 50 lines.
TEST_F(TraceFiles, WhatIsQueuedIsWrittenBeforeTheTraceEnds) {
    auto trace = makeTrace();
    trace->start();
    uint8_t bytes[16 * 50] = {};
    trace->bytes(LinkTrace::Direction::fromDevice, bytes, sizeof bytes, nullptr);
    // The destructor has to finish writing before it returns, as the file is read right after.
    trace.reset();
    EXPECT_EQ(lines(QStringLiteral("2024-05-17.log")).size(), 50);
}

TEST(TraceFolder, FollowsXdgStateHomeElseTheHomeFolder) {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    // The fallback is built from the home folder of whoever runs the test, so no fixed path is
    // expected.
    const QString home = QDir::homePath();
    const struct {
        const char* state;
        QString folder;
    } cases[] = {{"/srv/state", QStringLiteral("/srv/state/velaconf/trace")},
                 {"", home + QStringLiteral("/.local/state/velaconf/trace")},
                 // Not an absolute path: ignored, as the base directory rules say.
                 {"state", home + QStringLiteral("/.local/state/velaconf/trace")}};
    for (const auto& c : cases) {
        qputenv("XDG_STATE_HOME", c.state);
        EXPECT_EQ(SupportTrace::defaultFolder(), c.folder) << c.state;
    }
    qputenv("XDG_STATE_HOME", saved);
}

} // namespace

// The trace shows numbers and names that went over the line: its folder and
// its files are the user's alone, also those an earlier version left open.
TEST_F(TraceFiles, TheTraceIsPrivateWhateverTheUmask) {
    const OpenUmask umask;
    const QString trace = folder.path() + QStringLiteral("/trace");
    const struct {
        const char* name;
        bool madeBefore; // the folder 0755 and the day's file 0644
    } cases[] = {{"nothing there", false}, {"made before", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a trace folder. The writer of the case before ended with its
        // loop pass, so nothing writes here during the removal.
        QDir(trace).removeRecursively();
        const QString day = trace + QStringLiteral("/2024-05-17.log");
        if (c.madeBefore) {
            ASSERT_TRUE(QDir().mkpath(trace));
            // The mode is set outright, as the one mkpath gives depends on the umask.
            ASSERT_TRUE(setModeOf(trace, 0755));
            QFile file(day);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            // Makes sure the file really starts out readable by others. If it were private
            // already, the check for 0600 below would prove nothing.
            ASSERT_EQ(modeOf(day), 0644u);
        }
        auto writer = makeTrace();
        writer->start();
        const uint8_t byte = 0x41;
        writer->bytes(LinkTrace::Direction::toDevice, &byte, 1, nullptr);
        ASSERT_TRUE(caughtUp(*writer));
        // The same modes are expected in both cases, so the trace has to tighten a folder and a
        // file it finds as well as those it makes.
        EXPECT_EQ(modeOf(trace), 0700u);
        EXPECT_EQ(modeOf(day), 0600u);
        EXPECT_EQ(lines(QStringLiteral("2024-05-17.log")).size(), 1);
    }
}
