// SPDX-License-Identifier: GPL-3.0-or-later
// What a script sees when something goes wrong: the exit status, one line on
// standard error that says what, nothing on standard output, and nothing sent
// to the unit when the input was bad.
#include "CliRig.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// One row of the table below. The rows are filled in by position, so a new field has to go at the
// end with a default, as route does, or each row must be changed with it.
struct Case {
    const char* name;
    // The simulator behind the route: dornak-sim, or relay-sim when relay is set.
    bool relay;
    // Given to the start of whichever simulator the row picks, so the same field holds options of
    // two different programs.
    QStringList simOptions;
    QStringList arguments; // after the route; "%1" stands for the test's folder
    int exitCode;
    // A part of the line, not the whole of it. "%1" stands for the folder here as well, as in the
    // row that expects "cannot open %1/none".
    QString says; // in the line on standard error
    // Compared with the request list of the serial simulator.
    bool nothingSent;
    // Empty in the rows that leave it out, and then the simulator's own route is used. The
    // simulator is started either way.
    QStringList route = {}; // instead of the simulator's
};

// Uses replace and not QString::arg, because arguments such as "info" hold no "%1" and arg would
// warn about them. replace changes the string in place, hence the copy of each const argument.
QStringList inFolder(const QStringList& arguments, const QString& folder) {
    QStringList out;
    for (const QString& argument : arguments)
        out << QString(argument).replace(QStringLiteral("%1"), folder);
    return out;
}

} // namespace

// Runs the real command line once for each row, with a fresh simulator each time, so that requests
// from one case can't be counted in the next.
TEST(ExitCodes, EachFailureHasItsStatusAndOneLineThatNamesIt) {
    QTemporaryDir folder;
    // A hundred bytes fit neither edition, so this one file serves both size rows: the default run
    // must ask for 35204 bytes and the run with --edition en for 35202.
    ASSERT_TRUE(writeAll(folder.filePath(QStringLiteral("short.cfg")), QByteArray(100, '\0')));
    // Line 3 flags out1 with a 2.
    ASSERT_TRUE(writeAll(folder.filePath(QStringLiteral("bad.csv")),
                         "slot,number,out1,out2,info_sms,master,progA_out1,progA_out2,progB_out1,"
                         "progB_out2\r\n"
                         "1,+420603123456,1,1,1,1,0,0,0,0\r\n"
                         "2,+420731554210,2,1,0,0,1,1,0,0\r\n"));
    // Line 2 holds "Jiří" in Windows-1250.
    ASSERT_TRUE(writeAll(folder.filePath(QStringLiteral("office.csv")),
                         "slot;number;out1;out2;info_sms;master;progA_out1;progA_out2;progB_out1;"
                         "progB_out2\r\n"
                         "1;Ji\xF8\xED;1;1;1;1;0;0;0;0\r\n"));
    // For the rows where the unit doesn't answer as it should, so that the run needn't sit through
    // the full waits.
    const QString quick = QStringLiteral("--quick-waits");
    const Case cases[] = {
        {"wrong password",
         false,
         {},
         {QStringLiteral("--password"), QStringLiteral("1234"), QStringLiteral("info")},
         1,
         QStringLiteral("refused the password"),
         false},
        {"silent device",
         false,
         {QStringLiteral("--silent")},
         {quick, QStringLiteral("info")},
         2,
         QStringLiteral("no reply from the unit"),
         false},
        {"refused login",
         true,
         {QStringLiteral("--refuse-login")},
         {quick, QStringLiteral("info")},
         2,
         QStringLiteral("refused the login of user id"),
         false},
        {"unregistered id",
         true,
         {QStringLiteral("--unregistered")},
         {quick, QStringLiteral("info")},
         2,
         QStringLiteral("does not know user id"),
         false},
        {"wrong-size file",
         false,
         {},
         {QStringLiteral("restore"), QStringLiteral("%1/short.cfg")},
         3,
         QStringLiteral("short.cfg: 100 bytes, but a settings file of the Czech edition has 35204"),
         true},
        {"English file for a Czech unit",
         false,
         {},
         {QStringLiteral("--edition"), QStringLiteral("en"), QStringLiteral("diff"),
          QStringLiteral("%1/short.cfg")},
         3,
         QStringLiteral("of the English edition has 35202"),
         true},
        {"bad CSV",
         false,
         {},
         {QStringLiteral("numbers"), QStringLiteral("import"), QStringLiteral("%1/bad.csv")},
         3,
         QStringLiteral("bad.csv:3: "),
         true},
        {"both ways of numbers import",
         false,
         {},
         {QStringLiteral("--replace"), QStringLiteral("--listed-only"), QStringLiteral("numbers"),
          QStringLiteral("import"), QStringLiteral("%1/bad.csv")},
         64,
         QStringLiteral("--replace and --listed-only exclude each other"),
         true},
        {"UTF-8 asked of a Windows-1250 file",
         false,
         {},
         {QStringLiteral("--encoding"), QStringLiteral("UTF-8"), QStringLiteral("--replace"),
          QStringLiteral("numbers"), QStringLiteral("import"), QStringLiteral("%1/office.csv")},
         3,
         QStringLiteral("office.csv:2: the text is not in UTF-8; the file is probably in "
                        "Windows-1250: choose it for the import"),
         true},
        {"an encoding the import does not know",
         false,
         {},
         {QStringLiteral("--encoding"), QStringLiteral("latin2"), QStringLiteral("numbers"),
          QStringLiteral("import"), QStringLiteral("%1/office.csv")},
         64,
         QStringLiteral("--encoding knows auto, utf-8, cp1250 and cp1252, not \"latin2\""),
         true},
        {"an encoding for export",
         false,
         {},
         {QStringLiteral("--encoding"), QStringLiteral("cp1250"), QStringLiteral("numbers"),
          QStringLiteral("export"), QStringLiteral("%1/out.csv")},
         64,
         QStringLiteral("--encoding goes with numbers import only"),
         true},
        {"a way of import for export",
         false,
         {},
         {QStringLiteral("--listed-only"), QStringLiteral("numbers"), QStringLiteral("export"),
          QStringLiteral("%1/out.csv")},
         64,
         QStringLiteral("--listed-only goes with numbers import only"),
         true},
        {"unknown option",
         false,
         {},
         {QStringLiteral("--frobnicate"), QStringLiteral("info")},
         64,
         QStringLiteral("unknown option --frobnicate"),
         true},
        {"a port that is not there",
         false,
         {},
         {QStringLiteral("info")},
         2,
         QStringLiteral("velaconf-cli: cannot open %1/none: No such file or directory"),
         true,
         {QStringLiteral("--port"), QStringLiteral("%1/none")}},
        {"a port for ports, which reaches no unit",
         false,
         {},
         {QStringLiteral("ports")},
         64,
         QStringLiteral("ports reaches no unit: --port does not go with it"),
         true},
        {"a relay for ports",
         true,
         {},
         {QStringLiteral("ports")},
         64,
         QStringLiteral("ports reaches no unit: --relay does not go with it"),
         true},
        {"clock time",
         false,
         {},
         {QStringLiteral("clock"), QStringLiteral("set"), QStringLiteral("--at"),
          QStringLiteral("2031-02-30 10:00:00")},
         64,
         QStringLiteral("--at wants \"YYYY-MM-DD HH:MM:SS\""),
         true},
    };
    // A failed EXPECT lets the loop go on to the next row; a failed ASSERT leaves the whole test.
    for (const Case& c : cases) {
        // Puts the row's name into each failure message, since all the rows fail at the same lines
        // of code.
        SCOPED_TRACE(c.name);
        // Just one of the two is filled in per case. They are declared outside the branches so
        // that the simulator is still alive while the command runs, and they go at the end of the
        // turn, before the next case uses the same folder and name.
        std::optional<SimUnit> unit;
        std::optional<RelaySim> relay;
        QStringList route;
        if (c.relay) {
            relay.emplace();
            ASSERT_TRUE(relay->start(c.simOptions));
            route = {QStringLiteral("--relay"), relay->address(), QStringLiteral("--user-id"),
                     QStringLiteral("ID-unit")};
        } else {
            unit.emplace(folder.path(), QStringLiteral("unit"));
            ASSERT_TRUE(unit->start(nullptr, c.simOptions));
            route = {QStringLiteral("--port"), unit->link()};
        }
        // Replaces the simulator's route as a whole. For "a port that is not there" the command
        // gets "--port <folder>/none", while the simulator stays up to show that no request came
        // to it.
        if (!c.route.isEmpty()) route = inFolder(c.route, folder.path());
        const CliOutput output = runCli(route + inFolder(c.arguments, folder.path()));
        EXPECT_EQ(output.exitCode, c.exitCode);
        EXPECT_TRUE(output.out.isEmpty()) << output.out.toStdString();
        // An extra line, such as a second message for the same failure, breaks the promise of one
        // line as much as a missing one.
        ASSERT_EQ(output.errLines().size(), 1) << output.err.toStdString();
        EXPECT_TRUE(output.err.startsWith(QStringLiteral("velaconf-cli: ")));
        // Only a part has to match, so the text before it is checked on its own above. says
        // belongs to a const row, hence the copy before replace.
        EXPECT_TRUE(
            output.err.contains(QString(c.says).replace(QStringLiteral("%1"), folder.path())))
            << output.err.toStdString();
        // unit is empty in the relay cases, so it is tested before it is used.
        if (unit && c.nothingSent) {
            EXPECT_EQ(unit->requests(), QStringList());
        }
    }
}
