// SPDX-License-Identifier: GPL-3.0-or-later
// Fleet mode: every unit of a list, relay units side by side, serial units
// one port after another; one failing unit does not stop the others.
#include "CliRig.h"
#include "device/HistoryFile.h"
#include "device/HistoryFormat.h"
#include "sim/MemoryMap.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The framework builds a new object for each test, so no test sees the files or the memory of
// another.
class FleetTest : public ::testing::Test {
  protected:
    // Only joins the path and creates nothing. Placeholders such as {name} pass through unchanged
    // for the command to fill in.
    QString file(const QString& name) const { return folder.filePath(name); }

    // Deleted with all it holds when the test ends.
    QTemporaryDir folder;
    // What the files read back are compared with. It is const, so a test that needs other contents
    // works on a copy.
    const DeviceMemory initial = DeviceMemory::initialContents();
};

} // namespace

// Runs the same list twice, as a backup and as JSON, and expects the refusal of unit-5 to cost
// only that unit its result.
TEST_F(FleetTest, EightRelayUnitsFourAtATimeOneRefused) {
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--unit-per-id"), QStringLiteral("--refuse-id"),
                             QStringLiteral("unit-5")}));
    // The part that all three runs share. It names no unit: the first run adds --user-id, the
    // fleet runs add --units.
    const QStringList route = {QStringLiteral("--relay"), relay.address(),
                               QStringLiteral("--quick-waits")};
    // unit-3 gets settings of its own first, so its file shows whose it is.
    QByteArray third = settingsBlocks(initial);
    // "Unit three" has 10 characters and two zeros fill it up to the 12 bytes it replaces, so the
    // file keeps its size. The length is given because a plain string would end at the first zero.
    third.replace(0, 12, QByteArray("Unit three\0\0", 12));
    ASSERT_TRUE(writeAll(file(QStringLiteral("third.cfg")), third));
    // Has to succeed before the fleet runs, or unit-3 would hold the same settings as the others
    // and a mix-up between units wouldn't show.
    ASSERT_EQ(
        runCli(route + QStringList{QStringLiteral("--user-id"), QStringLiteral("unit-3"),
                                   QStringLiteral("restore"), file(QStringLiteral("third.cfg"))})
            .exitCode,
        0);

    // The line with # is not a unit: the counts below come to eight without it.
    QString list = QStringLiteral("# the fleet\n");
    // Gives "unit-1", "unit-2  pump house", "unit-3" and so on. Only the second has a name of its
    // own; the others go by their user id.
    for (int i = 1; i <= 8; ++i)
        list += QStringLiteral("unit-%1%2\n")
                    .arg(i)
                    .arg(i == 2 ? QStringLiteral("  pump house") : QString());
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), list.toUtf8()));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    const CliOutput fleet = runCli(
        route + QStringList{QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                            QStringLiteral("--jobs"), QStringLiteral("4"), QStringLiteral("backup"),
                            file(QStringLiteral("out/{name}.cfg"))});
    // Seven successes don't hide one failure: the run ends with the status that a refused password
    // has for a single unit.
    EXPECT_EQ(fleet.exitCode, 1);
    EXPECT_EQ(fleet.errLines(),
              QStringList{QStringLiteral("velaconf-cli: unit-5: the unit refused the password "
                                         "(reading the configuration)")});

    // entryList sorts by name, so pump_house comes before the unit files whatever order the jobs
    // finished in. The space of "pump house" has become an underscore, and unit-5 has left no
    // file, not even an empty one.
    const QStringList written = QDir(file(QStringLiteral("out"))).entryList(QDir::Files);
    EXPECT_EQ(written, (QStringList{QStringLiteral("pump_house.cfg"), QStringLiteral("unit-1.cfg"),
                                    QStringLiteral("unit-3.cfg"), QStringLiteral("unit-4.cfg"),
                                    QStringLiteral("unit-6.cfg"), QStringLiteral("unit-7.cfg"),
                                    QStringLiteral("unit-8.cfg")}));
    for (const QString& name : written) {
        // Only unit-3 was given other settings, so this comparison catches a backup stored under
        // another unit's name.
        const QByteArray expected =
            name == QLatin1String("unit-3.cfg") ? third : settingsBlocks(initial);
        EXPECT_EQ(readAll(file(QStringLiteral("out/") + name)), expected) << name.toStdString();
    }

    // The summary: a heading, a row per unit in the list's order, the count.
    const QStringList lines = fleet.out.split(u'\n', Qt::SkipEmptyParts);
    // One heading, eight rows and the count make 10. With the heading at index 0, lines[i] is the
    // row of unit-i.
    ASSERT_EQ(lines.size(), 10) << fleet.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("unit"))) << lines[0].toStdString();
    // The table shows the name as the list has it, with its space; only the file name is changed.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("pump house"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(file(QStringLiteral("out/pump_house.cfg"))));
    const QStringList refusedRow = lines[5].split(u' ', Qt::SkipEmptyParts);
    // The third column isn't foreseeable, so it is compared with itself. value(2) gives an empty
    // string if the row is too short, and the comparison then fails without reading past the end.
    EXPECT_EQ(refusedRow, (QStringList{QStringLiteral("unit-5"), QStringLiteral("refused"),
                                       refusedRow.value(2), QStringLiteral("-")}));
    // The spaces on both sides keep the match to a whole column.
    EXPECT_EQ(lines.filter(QStringLiteral(" ok ")).size(), 7);
    EXPECT_EQ(lines.last(), QStringLiteral("7 of 8 units succeeded"));

    // The same fleet as JSON: one document, one object per unit.
    const CliOutput json =
        runCli(route + QStringList{QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                                   QStringLiteral("--json"), QStringLiteral("info")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(document.value(QStringLiteral("succeeded")).toInt(), 7);
    EXPECT_EQ(document.value(QStringLiteral("failed")).toInt(), 1);
    // The default of -1 tells a real 0 from a missing key, which toInt() alone would also turn
    // into 0.
    EXPECT_EQ(document.value(QStringLiteral("notRun")).toInt(-1), 0);
    const QJsonArray units = document.value(QStringLiteral("units")).toArray();
    ASSERT_EQ(units.size(), 8);
    // The array keeps the order of the list, so index 4 is unit-5.
    EXPECT_EQ(units[4].toObject().value(QStringLiteral("exitCode")).toInt(), 1);
    EXPECT_EQ(units[1].toObject().value(QStringLiteral("unit")).toString(),
              QStringLiteral("pump house"));
    // A missing key anywhere in this chain gives an empty value and in the end an empty string, so
    // the test fails here and doesn't crash.
    EXPECT_EQ(units[0]
                  .toObject()
                  .value(QStringLiteral("info"))
                  .toObject()
                  .value(QStringLiteral("imei"))
                  .toString(),
              QStringLiteral("356938035643809"));
}

// One unit has a full history and the other an empty one, so that both the text of the file and
// the case with nothing to write are covered.
TEST_F(FleetTest, SerialUnitsOneAfterAnotherWriteHistoryFilesAsTheWindow) {
    SimUnit north(folder.path(), QStringLiteral("north"));
    SimUnit south(folder.path(), QStringLiteral("south"));
    ASSERT_TRUE(north.start(&initial));
    // A copy, since initial is const and is still needed for north's expected text.
    DeviceMemory emptyHistory = initial;
    const uint8_t empty[2] = {0, 0};
    // Two zero bytes at the start of the history are enough to make it empty; the events behind
    // them stay in memory but must not be written out.
    emptyHistory.write(MemoryMap::history, empty, 2);
    ASSERT_TRUE(south.start(&emptyHistory));
    // Lets the list below reach south as "com12".
    mapPort(12, south.link());
    // north has no name in the list, so its file is named after the last part of its path. The
    // name "boiler room" becomes boiler_room in the file name.
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")),
                         (north.link() + QStringLiteral("\ncom12 boiler room\n")).toUtf8()));

    const CliOutput fleet =
        runCli({QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                QStringLiteral("history"), file(QStringLiteral("{name}-{date}.txt"))});
    ASSERT_EQ(fleet.exitCode, 0) << fleet.err.toStdString();
    // The form that {date} takes in a file name, such as north-2031-02-28.txt.
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    const QByteArray northFile = readAll(file(QStringLiteral("north-%1.txt").arg(day)));
    const QByteArray southFile = readAll(file(QStringLiteral("boiler_room-%1.txt").arg(day)));

    // UTF-16LE without a byte-order mark, every line ended by CR LF, the
    // events oldest first as the history page shows them.
    std::vector<uint8_t> block(HistoryBlock::renderSpan);
    // The buffer has the length that rendering spans, while only the history block itself is read
    // into it. The vector starts out as zeros, so nothing in it is undefined.
    initial.read(HistoryBlock::address, HistoryBlock::size, block.data());
    const QString view = renderHistory(block.data(), eventNames(Edition::czech())).text;
    // Fixes the number of lines first, so that the counts below have something to be measured
    // against.
    ASSERT_EQ(view.count(u'\n'), 768);
    EXPECT_EQ(HistoryFile::decode(northFile), view);
    EXPECT_FALSE(northFile.startsWith("\xFF\xFE"));
    // In UTF-16LE each of these characters takes two bytes, so CR LF is four. Together with the
    // next count this shows that no line ends in a bare LF: 768 line feeds, and 768 of them with a
    // CR before.
    EXPECT_EQ(northFile.count(QByteArray("\r\0\n\0", 4)), 768);
    EXPECT_EQ(northFile.count(QByteArray("\n\0", 2)), 768);
    // The text starts with "2024". The literal is in pieces because a digit right after \0 would
    // be read as part of the octal escape.
    EXPECT_TRUE(northFile.startsWith(QByteArray("2\0"
                                                "0\0"
                                                "2\0"
                                                "4\0",
                                                8)));
    // A history without events gives an empty file, and the next check makes sure that the file is
    // there at all.
    EXPECT_TRUE(southFile.isEmpty());
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("boiler_room-%1.txt").arg(day))));
}

namespace {
// A file that is missing or isn't JSON ends as an empty array, not as an error. Callers therefore
// check the size with ASSERT before they index into it.
QJsonArray summaryUnits(const QString& path) {
    return QJsonDocument::fromJson(readAll(path)).object().value(QStringLiteral("units")).toArray();
}
} // namespace

// --fail-fast, --retry-failed and the --summary file: what each unit came
// to, and how often it was tried.
TEST_F(FleetTest, FailFastRetryFailedAndTheSummaryFile) {
    // The refused unit is the first of the list, so that with one job nothing else has been
    // started when it fails.
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--unit-per-id"), QStringLiteral("--refuse-id"),
                             QStringLiteral("unit-1")}));
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")),
                         QByteArray("unit-1\nunit-2  boiler\nunit-3\n")));
    const QString summary = file(QStringLiteral("summary.json"));
    // Leaves out --relay, because the last run goes to another server. All three runs write the
    // same summary file, so each has to be read before the next one starts.
    const QStringList fleet = {QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                               QStringLiteral("--quick-waits"), QStringLiteral("--summary"),
                               summary};

    // One at a time, the first refused: the others never start, and a
    // refused password is not tried again.
    const CliOutput stopped =
        runCli(fleet + QStringList{QStringLiteral("--relay"), relay.address(),
                                   QStringLiteral("--jobs"), QStringLiteral("1"),
                                   QStringLiteral("--fail-fast"), QStringLiteral("--retry-failed"),
                                   QStringLiteral("2"), QStringLiteral("info")});
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err.toStdString();
    // The units that never ran have not failed.
    const QJsonObject counts = QJsonDocument::fromJson(readAll(summary)).object();
    // Again -1 stands for a missing key, so that the 0 expected here has to be written in the
    // file.
    EXPECT_EQ(counts.value(QStringLiteral("succeeded")).toInt(-1), 0);
    EXPECT_EQ(counts.value(QStringLiteral("failed")).toInt(-1), 1);
    EXPECT_EQ(counts.value(QStringLiteral("notRun")).toInt(-1), 2);
    QJsonArray units = summaryUnits(summary);
    ASSERT_EQ(units.size(), 3);
    // QJsonValue() is null, which isn't equal to the undefined value of a missing key: a unit that
    // never ran must have an exitCode of null. Its attempts are 0, and the refused unit has 1
    // although two retries were allowed.
    const struct {
        const char* route;
        const char* name;
        const char* result;
        QJsonValue exitCode;
        int attempts;
        bool message;
    } expected[] = {
        {"unit-1", "unit-1", "refused", 1, 1, true},
        {"unit-2", "boiler", "not run", QJsonValue(), 0, false},
        {"unit-3", "unit-3", "not run", QJsonValue(), 0, false},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject unit = units[i].toObject();
        SCOPED_TRACE(i);
        // The route names the server too: one user id on two servers is two units.
        EXPECT_EQ(unit.value(QStringLiteral("route")).toString(),
                  QStringLiteral("relay://%1/").arg(relay.address()) +
                      QLatin1String(expected[i].route));
        EXPECT_EQ(unit.value(QStringLiteral("name")).toString(), QLatin1String(expected[i].name));
        EXPECT_EQ(unit.value(QStringLiteral("result")).toString(),
                  QLatin1String(expected[i].result));
        EXPECT_EQ(unit.value(QStringLiteral("exitCode")), expected[i].exitCode);
        EXPECT_EQ(unit.value(QStringLiteral("attempts")).toInt(-1), expected[i].attempts);
        // A message belongs to a failure only; a unit that never started has nothing to report.
        EXPECT_EQ(unit.value(QStringLiteral("message")).isString(), expected[i].message);
        // The time is a number for each of the three, also for those that never ran.
        EXPECT_TRUE(unit.value(QStringLiteral("seconds")).isDouble());
    }
    EXPECT_TRUE(stopped.out.contains(QStringLiteral("not run"))) << stopped.out.toStdString();

    // Without --fail-fast every unit runs.
    const CliOutput all = runCli(
        fleet + QStringList{QStringLiteral("--relay"), relay.address(), QStringLiteral("info")});
    // unit-1 is still refused, so the status is the same as before; the difference is in the units
    // after it.
    EXPECT_EQ(all.exitCode, 1);
    units = summaryUnits(summary);
    ASSERT_EQ(units.size(), 3);
    // The last unit of the list, which was "not run" a moment ago.
    EXPECT_EQ(units[2].toObject().value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(units[2].toObject().value(QStringLiteral("attempts")).toInt(), 1);

    // A server that knows none of them: each ends without a reply from its
    // unit (exit status 2), so each is tried three times in all.
    RelaySim strange;
    ASSERT_TRUE(strange.start({QStringLiteral("--unregistered")}));
    const CliOutput silent =
        runCli(fleet + QStringList{QStringLiteral("--relay"), strange.address(),
                                   QStringLiteral("--retry-failed"), QStringLiteral("2"),
                                   QStringLiteral("info")});
    EXPECT_EQ(silent.exitCode, 2);
    units = summaryUnits(summary);
    ASSERT_EQ(units.size(), 3);
    for (const QJsonValue unit : units) {
        EXPECT_EQ(unit.toObject().value(QStringLiteral("result")).toString(),
                  QStringLiteral("no reply"));
        // One first try and the two that --retry-failed 2 allows. In the first run the same option
        // left the refused unit at one.
        EXPECT_EQ(unit.toObject().value(QStringLiteral("attempts")).toInt(), 3);
    }
}

// Two kinds of mistake that are found before any unit is asked: a summary that couldn't be written
// at the end, and fleet options on a run with a single unit.
TEST_F(FleetTest, SummaryFolderCheckedBeforeTheFirstRequestAndFleetOptionsNeedUnits) {
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--unit-per-id")}));
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), QByteArray("unit-1\nunit-2\n")));
    // The backup itself would work here. Only the folder for the summary is missing, and that
    // alone has to stop the run.
    const CliOutput refused =
        runCli({QStringLiteral("--relay"), relay.address(), QStringLiteral("--quick-waits"),
                QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                QStringLiteral("--summary"), file(QStringLiteral("missing/summary.json")),
                QStringLiteral("backup"), file(QStringLiteral("{name}.cfg"))});
    // The same status as for other files that can't be used, not the 64 of a wrong command line.
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(file(QStringLiteral("missing")))) << refused.err.toStdString();
    // unit-1 is first in the list, so its backup would be there if the work had begun.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("unit-1.cfg"))));

    // Each option is tried alone, with --user-id in place of --units, so the message can only be
    // about the option in question.
    for (const QStringList& options :
         {QStringList{QStringLiteral("--fail-fast")},
          QStringList{QStringLiteral("--retry-failed"), QStringLiteral("1")}}) {
        const CliOutput usage =
            runCli(QStringList{QStringLiteral("--relay"), relay.address(),
                               QStringLiteral("--user-id"), QStringLiteral("unit-1")} +
                   options + QStringList{QStringLiteral("info")});
        EXPECT_EQ(usage.exitCode, 64) << options.join(u' ').toStdString();
        EXPECT_TRUE(usage.err.contains(QStringLiteral("--units"))) << usage.err.toStdString();
    }
}

// The same user id on two servers has to be treated as two units, and --relay must serve only the
// entries without a server of their own.
TEST_F(FleetTest, UnitsOnServersOfTheirOwn) {
    RelaySim first;
    RelaySim second;
    ASSERT_TRUE(first.start({QStringLiteral("--unit-per-id")}));
    // The second server refuses unit-1: a unit that reached it says so.
    ASSERT_TRUE(second.start({QStringLiteral("--unit-per-id"), QStringLiteral("--refuse-id"),
                              QStringLiteral("unit-1")}));
    // The form of arg with two values fills both places in one pass, so an address is never
    // searched for a place itself.
    const QString list = QStringLiteral("relay://%1/unit-1 north\n"
                                        "relay://%2/unit-1 south\n"
                                        "unit-2 east\n")
                             .arg(first.address(), second.address());
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), list.toUtf8()));
    const QStringList fleet = {QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                               QStringLiteral("--quick-waits"), QStringLiteral("--json"),
                               QStringLiteral("info")};

    // unit-2 has no server of its own: without --relay the list is refused.
    const CliOutput noRelay = runCli(fleet);
    // A wrong command line, though two of the three units could have been reached. The message has
    // to name the entry that lacks a server.
    EXPECT_EQ(noRelay.exitCode, 64);
    EXPECT_TRUE(noRelay.err.contains(QStringLiteral("unit-2"))) << noRelay.err.toStdString();

    // --relay gives the first server, so it would answer "south" as well if it took the place of
    // the address in the list.
    const CliOutput run = runCli(fleet + QStringList{QStringLiteral("--relay"), first.address()});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonArray units =
        QJsonDocument::fromJson(run.out.toUtf8()).object().value(QStringLiteral("units")).toArray();
    ASSERT_EQ(units.size(), 3);
    QStringList results;
    for (const QJsonValue unit : units)
        results << unit.toObject().value(QStringLiteral("result")).toString();
    // The middle "refused" is the proof: only the second server refuses unit-1, so "south" did go
    // there, while "north" with the same id did not.
    EXPECT_EQ(results,
              (QStringList{QStringLiteral("ok"), QStringLiteral("refused"), QStringLiteral("ok")}));
    EXPECT_FALSE(units[1].toObject().value(QStringLiteral("error")).toString().isEmpty());
}

// What a command reads or sets is shown under each unit's name, the
// signal's reading as the set of a number.
TEST_F(FleetTest, EachUnitsResultUnderItsName) {
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--unit-per-id")}));
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), "unit-1 north\nunit-2 south\n"));
    // Common to the commands below, each of which is added at its end.
    const QStringList fleet = {QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                               QStringLiteral("--relay"), relay.address(),
                               QStringLiteral("--quick-waits")};
    // shown goes into a regular expression, so it may describe readings that differ from run to
    // run, such as a date and time, and not only fixed text.
    const struct {
        const char* name;
        QStringList command;
        QString shown; // a pattern of each unit's lines
    } cases[] = {
        {"signal", {QStringLiteral("signal")}, QStringLiteral("[0-9-]+ [0-9:]+  [0-9]+  [a-z]+\n")},
        {"numbers set",
         {QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("9"),
          QStringLiteral("602")},
         QStringLiteral("slot 9: 602\nnumber list: written and verified\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutput run = runCli(fleet + c.command);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        for (const char* unit : {"north", "south"}) {
            // For "north" and the second row this becomes "== north ==" followed by the lines of
            // slot 9. The heading and the result must be adjacent, so a result under the other
            // unit's name doesn't match.
            const QRegularExpression shown(
                QStringLiteral("== %1 ==\n%2").arg(QLatin1String(unit), c.shown));
            EXPECT_TRUE(shown.match(run.out).hasMatch()) << run.out.toStdString();
        }
    }

    // A watch prints each reading as it comes, the units' lines mixed: each
    // line names its unit.
    const CliOutput watch =
        runCli(fleet + QStringList{QStringLiteral("--timeout"), QStringLiteral("3"),
                                   QStringLiteral("signal"), QStringLiteral("--watch")});
    // A watch has no end of its own here: the three seconds of --timeout stop it, and that counts
    // as status 2.
    EXPECT_EQ(watch.exitCode, 2) << watch.err.toStdString();
    // The summary table starts with the heading "unit" on a new line. Cutting there leaves only
    // the readings, and the line break before the heading goes too.
    const QStringList lines = watch.out.section(QStringLiteral("\nunit "), 0, 0).split(u'\n');
    QSet<QString> units;
    for (const QString& line : lines) {
        // Tied to the start of the line by ^, so a line put together from two units' output
        // doesn't pass as one that starts in the middle.
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("^(north|south): [0-9-]+ [0-9:]+  ")).match(line);
        EXPECT_TRUE(named.hasMatch()) << line.toStdString();
        // Without a match captured(1) is empty, which would put a third entry into the set and
        // fail the comparison below as well.
        units.insert(named.captured(1));
    }
    // Both units have to have spoken; readings from one alone would pass the check of each line.
    EXPECT_EQ(units, (QSet<QString>{QStringLiteral("north"), QStringLiteral("south")}));
}

namespace {

// A fleet's list: unit-1 to unit-count, one a line.
QByteArray numberedUnits(int count) {
    // numberedUnits(2) gives "unit-1\nunit-2\n". Entry i of the list therefore lands at index i -
    // 1 of a summary.
    QByteArray list;
    for (int i = 1; i <= count; ++i)
        list += "unit-" + QByteArray::number(i) + '\n';
    return list;
}

// Settings whose configuration starts with the unit's own name, so that a
// file that reached the wrong unit, or a unit's answer taken for another's,
// shows.
QByteArray settingsNamed(const DeviceMemory& memory, int unit) {
    QByteArray blocks = settingsBlocks(memory);
    // "Unit 7" is filled up with zeros to 12 bytes, and "Unit 100" still fits. Since as many bytes
    // are replaced as are put in, the settings keep their size.
    const QByteArray name =
        QByteArray("Unit ").append(QByteArray::number(unit)).leftJustified(12, '\0');
    blocks.replace(0, name.size(), name);
    return blocks;
}

} // namespace

// A hundred relay units at once on one server: each reads its own unit, and
// faults aimed at some user ids land on those units alone, whatever the
// others do meanwhile.
TEST_F(FleetTest, AHundredRelayUnitsAtOnceEachItsOwnFaultsOnlyWhereAimed) {
    // Also the number of jobs, so that all units may run at the same time.
    constexpr int count = 100;
    // These sets both make the simulator's options and decide what is expected of each unit below,
    // so the two can't drift apart. unit-7 comes early in the list, which the --fail-fast run at
    // the end needs.
    const QSet<int> refused{7, 42};
    const QSet<int> silent{13, 77};
    QStringList options{QStringLiteral("--unit-per-id")};
    for (const int i : refused)
        options << QStringLiteral("--refuse-id") << QStringLiteral("unit-%1").arg(i);
    for (const int i : silent)
        options << QStringLiteral("--silent-id") << QStringLiteral("unit-%1").arg(i);
    RelaySim relay;
    ASSERT_TRUE(relay.start(options));
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), numberedUnits(count)));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("in")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    // One file per unit, each with other contents. {name} in the restore below makes the command
    // pick the right one.
    for (int i = 1; i <= count; ++i)
        ASSERT_TRUE(
            writeAll(file(QStringLiteral("in/unit-%1.cfg").arg(i)), settingsNamed(initial, i)));
    const QStringList fleet = {QStringLiteral("--relay"),
                               relay.address(),
                               QStringLiteral("--quick-waits"),
                               QStringLiteral("--units"),
                               file(QStringLiteral("units.txt")),
                               QStringLiteral("--jobs"),
                               QString::number(count)};

    // Each unit gets its own settings, then each is read back: a unit's file
    // in another's backup would show.
    const CliOutput restored =
        runCli(fleet + QStringList{QStringLiteral("--no-backup"), QStringLiteral("restore"),
                                   file(QStringLiteral("in/{name}.cfg"))});
    // The four units with faults fail, some as refused and some as silent. Only the fact of
    // failure is checked here, not which of the two statuses the run takes.
    EXPECT_NE(restored.exitCode, 0);
    const QString summary = file(QStringLiteral("summary.json"));
    const CliOutput backedUp =
        runCli(fleet + QStringList{QStringLiteral("--retry-failed"), QStringLiteral("1"),
                                   QStringLiteral("--summary"), summary, QStringLiteral("backup"),
                                   file(QStringLiteral("out/{name}.cfg"))});
    EXPECT_NE(backedUp.exitCode, 0);
    const QJsonArray units = summaryUnits(summary);
    // Failed units are listed too, so the size is the full hundred.
    ASSERT_EQ(units.size(), count) << backedUp.err.toStdString();
    for (int i = 1; i <= count; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject unit = units[i - 1].toObject();
        const QString out = file(QStringLiteral("out/unit-%1.cfg").arg(i));
        // Refused stays refused and is not tried again; silence is tried once more.
        const char* result = refused.contains(i)  ? "refused"
                             : silent.contains(i) ? "no reply"
                                                  : "ok";
        EXPECT_EQ(unit.value(QStringLiteral("result")).toString(), QLatin1String(result));
        // --retry-failed 1 allows one more try, which only the silent units use: 1 + 1 = 2.
        EXPECT_EQ(unit.value(QStringLiteral("attempts")).toInt(), silent.contains(i) ? 2 : 1);
        // A failed unit must leave no file, and a successful one exactly the settings restored to
        // it. That checks the restore and the backup in one go, since an exchange in either would
        // show another number in the name.
        if (refused.contains(i) || silent.contains(i))
            EXPECT_FALSE(QFile::exists(out));
        else
            EXPECT_EQ(readAll(out), settingsNamed(initial, i));
    }

    // --fail-fast ten at a time: once the refused unit-7 has failed no
    // further unit starts; every unit that ran still got its own settings.
    const CliOutput stopped = runCli(
        {QStringLiteral("--relay"), relay.address(), QStringLiteral("--quick-waits"),
         QStringLiteral("--units"), file(QStringLiteral("units.txt")), QStringLiteral("--jobs"),
         QStringLiteral("10"), QStringLiteral("--fail-fast"), QStringLiteral("--summary"), summary,
         QStringLiteral("backup"), file(QStringLiteral("stopped-{name}.cfg"))});
    // No retries are asked for in this run, so the first refusal is final at once.
    EXPECT_NE(stopped.exitCode, 0);
    // The file from the run before has been replaced, so this reads only what the stopped run
    // wrote.
    const QJsonArray afterStop = summaryUnits(summary);
    ASSERT_EQ(afterStop.size(), count) << stopped.err.toStdString();
    // Index 6 is unit-7, which is among the first ten and so is sure to have started.
    EXPECT_EQ(afterStop[6].toObject().value(QStringLiteral("result")).toString(),
              QStringLiteral("refused"));
    // The far end of the list is the one place where "not run" can be expected for certain; how
    // far the jobs get before unit-7 fails depends on timing.
    EXPECT_EQ(afterStop[count - 1].toObject().value(QStringLiteral("result")).toString(),
              QStringLiteral("not run"));
    // What happened to the units in between varies, so each is judged by its own result: "ok"
    // needs the complete file, and anything else needs that there is none.
    for (int i = 1; i <= count; ++i) {
        SCOPED_TRACE(i);
        const QString result =
            afterStop[i - 1].toObject().value(QStringLiteral("result")).toString();
        const QString out = file(QStringLiteral("stopped-unit-%1.cfg").arg(i));
        if (result == QLatin1String("ok"))
            EXPECT_EQ(readAll(out), settingsNamed(initial, i));
        else
            EXPECT_FALSE(QFile::exists(out)) << result.toStdString();
    }
}

namespace {

// Waits (bounded) until the folder holds a file.
bool fileAppears(const QString& folder) {
    // A minute is the limit for a run that never writes; normally the wait ends with the first
    // file.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // Looks only for the presence of a file, whatever it holds. The contents are compared
        // after the command has ended.
        if (!QDir(folder).entryList(QDir::Files).isEmpty()) return true;
        // Short, because the caller wants to act while most of the fleet is still unfinished.
        QThread::msleep(5);
    }
    return false;
}

} // namespace

// Ctrl-C while many relay units run side by side: every unit stops after
// the piece in flight, the run ends with status 130 and a summary, and what
// it wrote is whole.
TEST_F(FleetTest, CtrlCStopsAFleetOfRelayUnitsMidWay) {
    // Twice the number of jobs given below, so that 30 units run while 30 wait their turn.
    constexpr int count = 60;
    RelaySim relay;
    // Answers ready only at the third status poll: the units take a while.
    ASSERT_TRUE(relay.start(
        {QStringLiteral("--unit-per-id"), QStringLiteral("--status-after"), QStringLiteral("3")}));
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), numberedUnits(count)));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    const QString summary = file(QStringLiteral("summary.json"));

    // Started directly, because runCli returns only when the command has ended, and here a signal
    // has to be sent while it runs.
    QProcess cli;
    // Takes over the whole environment and changes only the locale, so that the command finds all
    // else as usual.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(VELACONF_CLI_PATH),
              {QStringLiteral("--relay"), relay.address(), QStringLiteral("--quick-waits"),
               QStringLiteral("--units"), file(QStringLiteral("units.txt")),
               QStringLiteral("--jobs"), QString::number(count / 2), QStringLiteral("--summary"),
               summary, QStringLiteral("backup"), file(QStringLiteral("out/{name}.cfg"))});
    // The first backup written: the first half of the fleet is under way,
    // the second half not yet started.
    ASSERT_TRUE(fileAppears(file(QStringLiteral("out"))));
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    // Bounded, so that a command that ignores the signal fails the test and doesn't hang it.
    ASSERT_TRUE(cli.waitForFinished(60000));
    // A process that the signal itself had killed would count as crashed. This shows that the
    // command handled it and ended on its own.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    // 128 plus 2, the number of SIGINT, as shells report it.
    EXPECT_EQ(cli.exitCode(), 130) << cli.readAllStandardError().toStdString();

    const QJsonArray units = summaryUnits(summary);
    // All sixty are listed, also those that had not started when the signal came.
    ASSERT_EQ(units.size(), count);
    int finished = 0;
    for (int i = 1; i <= count; ++i) {
        SCOPED_TRACE(i);
        const QString result = units[i - 1].toObject().value(QStringLiteral("result")).toString();
        const QString out = file(QStringLiteral("out/unit-%1.cfg").arg(i));
        // Which units got through depends on timing, so the summary's own word is held against the
        // disk: "ok" means a complete backup, and a unit stopped on the way leaves no partial
        // file.
        if (result == QLatin1String("ok")) {
            ++finished;
            EXPECT_EQ(readAll(out), settingsBlocks(initial));
        } else {
            EXPECT_FALSE(QFile::exists(out)) << result.toStdString();
        }
    }
    // The signal was sent only after a first file had appeared, so at least one unit must have
    // finished.
    EXPECT_GE(finished, 1);
    // Had all of them finished, the signal would have come too late and the test would have shown
    // nothing about stopping.
    EXPECT_LT(finished, count);
}
