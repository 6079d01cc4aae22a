// SPDX-License-Identifier: GPL-3.0-or-later
// signal --watch and history --format through velaconf-cli.
#include "CliRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Gives each test a simulated unit of its own with a fixed signal of 17, so the readings can be
// foretold and the unit's list of requests holds nothing from another test.
class PicturesCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test's body from running against a unit that did not
        // start.
        ASSERT_TRUE(unit.start(nullptr, {QStringLiteral("--signal"), QStringLiteral("17")}));
    }
    CliOutput cli(const QStringList& arguments) {
        return runCli(QStringList{QStringLiteral("--port"), unit.link()} + arguments);
    }
    // Has to stay declared before the unit, whose initializer uses its path; it is also destroyed
    // after the unit for that reason.
    QTemporaryDir folder;
    SimUnit unit{folder.path(), QStringLiteral("unit")};
};

// The 17 is the signal set in SetUp(); changing one means changing the other, and the word that
// goes with it.
const QRegularExpression
    readingLine(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  17  good$"));

TEST_F(PicturesCliTest, SignalOnceAndWatchedUntilCtrlC) {
    const CliOutput once = cli({QStringLiteral("signal")});
    ASSERT_EQ(once.exitCode, 0) << once.err.toStdString();
    EXPECT_TRUE(readingLine.match(once.out.trimmed()).hasMatch()) << once.out.toStdString();

    QProcess watch;
    watch.setProgram(QStringLiteral(VELACONF_CLI_PATH));
    watch.setArguments({QStringLiteral("--port"), unit.link(), QStringLiteral("--quiet"),
                        QStringLiteral("signal"), QStringLiteral("--watch"),
                        QStringLiteral("--interval"), QStringLiteral("0.05")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    watch.setProcessEnvironment(environment);
    watch.start();
    ASSERT_TRUE(watch.waitForStarted(10000));
    QByteArray out;
    // Waits for three lines, at most 300 times 100 ms, or 30 seconds. Each read empties the
    // buffer, so the pieces are collected; a line may arrive in two of them.
    for (int i = 0; i < 300 && out.count('\n') < 3; ++i) {
        watch.waitForReadyRead(100);
        out += watch.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(watch.processId()), SIGINT);
    ASSERT_TRUE(watch.waitForFinished(20000));
    // Lines printed between the last read and the end of the process are still in the buffer and
    // count as readings too.
    out += watch.readAllStandardOutput();
    // 128 plus 2, the number of SIGINT, as a shell reports a program ended by Ctrl-C.
    EXPECT_EQ(watch.exitCode(), 130);
    const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << out.constData();
    for (const QString& line : lines)
        EXPECT_TRUE(readingLine.match(line).hasMatch()) << line.toStdString();
    // One request a reading, and only readings (the first run's one besides).
    const QStringList requests = unit.requests();
    // The one more is the single reading at the start. More requests than lines are allowed, since
    // Ctrl-C may fall between a request and its printed line.
    EXPECT_GE(requests.size(), lines.size() + 1);
    for (const QString& request : requests)
        EXPECT_TRUE(request.startsWith(QStringLiteral("kind 3 r"))) << request.toStdString();
}

TEST_F(PicturesCliTest, HistoryAsCsvJsonAndTextToAFileOrStandardOutput) {
    const CliOutput csv = cli({QStringLiteral("history"), QStringLiteral("--format"),
                               QStringLiteral("csv"), QStringLiteral("-")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const QStringList rows = csv.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header and 768 events; the JSON and the text below must give the same 768.
    ASSERT_EQ(rows.size(), 769);
    EXPECT_EQ(rows[0], QStringLiteral("time,kind,number"));
    // The time is either an ISO date and time or "invalid" with some text free of commas. The
    // number may be empty, but its comma has to be there.
    const QRegularExpression row(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d|invalid [^,]+),[a-z-]+,\\d*$"));
    for (const QString& line : rows.mid(1))
        EXPECT_TRUE(row.match(line).hasMatch()) << line.toStdString();

    const QString jsonPath = folder.filePath(QStringLiteral("history.json"));
    const CliOutput json = cli(
        {QStringLiteral("history"), QStringLiteral("--format"), QStringLiteral("json"), jsonPath});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QFile file(jsonPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray events = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(events.size(), 768);
    // The first event, joined with commas, must equal the first CSV row after the header, so both
    // formats agree in order and in spelling.
    EXPECT_EQ(events[0].toObject().value(QStringLiteral("time")).toString() + u',' +
                  events[0].toObject().value(QStringLiteral("kind")).toString() + u',' +
                  events[0].toObject().value(QStringLiteral("number")).toString(),
              rows[1]);

    const CliOutput text = cli({QStringLiteral("history"), QStringLiteral("--format"),
                                QStringLiteral("text"), QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Text has no header, so its newlines are counted directly as events.
    EXPECT_EQ(text.out.count(u'\n'), 768);
}

// The cases cover a bad value, an option without the one it depends on, and options given to a
// command that does not take them.
TEST_F(PicturesCliTest, WrongOptionsAreRefusedBeforeAnythingIsSent) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{QStringLiteral("history"), QStringLiteral("--format"), QStringLiteral("xml"),
          QStringLiteral("-")},
         "--format wants text, csv or json, not “xml”"},
        {{QStringLiteral("signal"), QStringLiteral("--interval"), QStringLiteral("1")},
         "--interval"},
        {{QStringLiteral("signal"), QStringLiteral("--watch"), QStringLiteral("--interval"),
          QStringLiteral("0")},
         "--interval wants a number of seconds above 0, not “0”"},
        {{QStringLiteral("signal"), QStringLiteral("--format"), QStringLiteral("csv")}, "--format"},
        {{QStringLiteral("info"), QStringLiteral("--watch")}, "--watch"},
    };
    for (const auto& c : cases) {
        const CliOutput run = cli(c.arguments);
        EXPECT_EQ(run.exitCode, 64) << c.says;
        // The expected texts hold curly quotes and are therefore decoded as UTF-8.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    // Checked once after all the cases: a single request from any of them would still be in the
    // list.
    EXPECT_TRUE(unit.requests().isEmpty());
}

} // namespace
