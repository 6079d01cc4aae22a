// SPDX-License-Identifier: GPL-3.0-or-later
// ports: the port map as the window's port search sees it, without a unit.
#include "CliRig.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

// Runs the ports command over port numbers mapped to simulated units, plain files and paths that
// do not exist, and checks the state, reason and language it prints. A test starts its units, maps
// its own numbers (201 to 204, 211 to 214, 221 and 222), runs the command and keeps just the lines
// with its own prefix, so whatever else the command lists cannot disturb the count. The mapping
// has to be in place before the run that reads it. What the simulated units logged then shows
// whether the run sent them anything.
TEST(Ports, PresentAbsentDeniedAndBusyPortsWithTheirReasons) {
    QTemporaryDir folder;
    SimUnit present(folder.path(), QStringLiteral("present"));
    SimUnit held(folder.path(), QStringLiteral("held"));
    ASSERT_TRUE(present.start());
    ASSERT_TRUE(held.start());
    // Another process's lock, as a terminal program or a second velaconf takes it.
    const int lock = ::open(QFile::encodeName(held.link()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(lock, 0);
    // LOCK_NB makes a lock taken elsewhere fail the test at once instead of blocking it. The lock
    // lives as long as this open descriptor, so the descriptor may be closed only after the run
    // below has returned.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const QString closed = folder.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(writeAll(closed, {}));
    // An empty permission set is mode 000: the file is there, so it cannot count as absent, yet
    // opening it is refused.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::Permissions()));
    mapPort(201, present.link());
    // Nothing is ever created at this path, which is what makes com202 absent.
    mapPort(202, folder.filePath(QStringLiteral("none")));
    mapPort(203, held.link());
    mapPort(204, closed);

    // root may open any file, unless it runs without the capability to
    // override file modes: then the mode refuses it as it refuses a technician.
    const QStringList withoutOverride =
        ::geteuid() == 0
            ? QStringList{QStringLiteral("setpriv"),
                          QStringLiteral("--bounding-set=-dac_override,-dac_read_search"),
                          QStringLiteral("--inh-caps=-dac_override,-dac_read_search"),
                          QStringLiteral("--")}
            : QStringList{};
    // For root, a started program gains the capabilities found in either its bounding or its
    // inheritable set, so the prefix takes the two overrides out of both. Leaving them in one
    // would let the run open the mode 000 file, and com204 would not be denied.
    const CliOutput output =
        runCliUnder(withoutOverride, {QStringLiteral("-t"), QStringLiteral("ports")});
    ::close(lock);
    // Busy, denied and absent ports are results of the listing, not failures of it, so the exit
    // code stays 0.
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    QStringList ours;
    for (const QString& line : output.out.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("com20"))) ours << line;
    // Later checks address rows by position: 0 is com201 and 3 is com204. A missing or additional
    // line has to stop the test here.
    ASSERT_EQ(ours.size(), 4) << output.out.toStdString();
    // Out of range rows and columns give an empty string through value(), so a short line fails a
    // comparison instead of crashing. A reason with an escaped colon would be cut apart here,
    // hence the checks of reasons search the whole line.
    const auto field = [&ours](int row, int column) {
        // Terse lines escape ':' in values; the fields here hold none but the reason's.
        return ours.value(row).split(QStringLiteral(":")).value(column);
    };
    EXPECT_EQ(field(0, 0), QStringLiteral("com201"));
    EXPECT_EQ(field(0, 2), QStringLiteral("free"));
    EXPECT_EQ(field(0, 3), QStringLiteral("pseudo-terminal"));
    EXPECT_EQ(field(1, 2), QStringLiteral("absent"));
    EXPECT_TRUE(field(1, 1).endsWith(QStringLiteral("/none")));
    EXPECT_EQ(field(2, 2), QStringLiteral("busy"));
    EXPECT_TRUE(ours.value(2).contains(QStringLiteral("in use by another program")))
        << ours.value(2).toStdString();
    // The lock is held by this test process itself, so the program named as the holder is the
    // test's own.
    EXPECT_TRUE(ours.value(2).contains(QStringLiteral("cli_tests"))) << ours.value(2).toStdString();
    EXPECT_EQ(field(3, 2), QStringLiteral("denied"));
    EXPECT_TRUE(ours.value(3).contains(QStringLiteral("No permission to open")))
        << ours.value(3).toStdString();
    // Finding the port free must not have cost a request to the unit behind it.
    EXPECT_EQ(present.requests(), QStringList());
}

// --probe: the firmware request to each free port of the map; the answer
// names the firmware, a refused password or the silence.
TEST(Ports, ProbeSaysWhichPortsAnswer) {
    QTemporaryDir folder;
    SimUnit answering(folder.path(), QStringLiteral("answering"));
    SimUnit silent(folder.path(), QStringLiteral("silent"));
    SimUnit locked(folder.path(), QStringLiteral("locked"));
    ASSERT_TRUE(answering.start());
    ASSERT_TRUE(silent.start(nullptr, {QStringLiteral("--drop"), QStringLiteral("1")}));
    // Kind 4 is the kind of request the probe sends, as the check of the logged requests below
    // shows, so this unit refuses exactly that one.
    ASSERT_TRUE(locked.start(nullptr, {QStringLiteral("--refuse"), QStringLiteral("kind=4")}));
    mapPort(211, answering.link());
    mapPort(212, folder.filePath(QStringLiteral("none")));
    mapPort(213, silent.link());
    mapPort(214, locked.link());

    const CliOutput output = runCli({QStringLiteral("-f"), QStringLiteral("port,state,answer"),
                                     QStringLiteral("-t"), QStringLiteral("--quick-waits"),
                                     QStringLiteral("--probe"), QStringLiteral("ports")});
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    QStringList ours;
    for (const QString& line : output.out.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("com21"))) ours << line;
    // The lines follow the field order given with -f. The absent port has no answer, but its line
    // keeps the colon before the empty field, so a script finds three fields in it too.
    const QStringList expected{
        QStringLiteral("com211:free:DGR-2 v3.14 (12.05.2021)"),
        QStringLiteral("com212:absent:"),
        QStringLiteral("com213:free:no answer"),
        QStringLiteral("com214:free:answers, refuses the password"),
    };
    EXPECT_EQ(ours, expected) << output.out.toStdString();
    // One request each, the firmware's; the absent port costs nothing.
    for (const SimUnit* unit : {&answering, &locked}) {
        // The silent unit is left out of this loop: a count of one is required only of the units
        // that reply.
        const QStringList requests = unit->requests();
        ASSERT_EQ(requests.size(), 1) << requests.join(u'\n').toStdString();
        EXPECT_TRUE(requests.front().startsWith(QStringLiteral("kind 4 r ")))
            << requests.front().toStdString();
    }
    // Without --probe nothing is sent, and --probe belongs to ports alone.
    EXPECT_EQ(runCli({QStringLiteral("ports")}).exitCode, 0);
    // The unit is still mapped as com211 during the plain run, so a count that stays at one shows
    // that this run sent it nothing.
    EXPECT_EQ(answering.requests().size(), 1);
    EXPECT_EQ(runCli({QStringLiteral("--port"), answering.link(), QStringLiteral("--probe"),
                      QStringLiteral("info")})
                  .exitCode,
              64);
}

// The table a person reads speaks the run's language, heads and states;
// -t keeps the English keys a script splits on, in every language.
TEST(Ports, TableInTheLanguageOfTheRunTerseLinesInEnglish) {
    QTemporaryDir folder;
    SimUnit present(folder.path(), QStringLiteral("present"));
    ASSERT_TRUE(present.start());
    mapPort(221, present.link());
    mapPort(222, folder.filePath(QStringLiteral("none")));
    // Head and states are the words expected in the table. The terse run further down uses the
    // same locales but expects the same English words in both.
    const struct {
        const char* locale;
        QString head;
        QString free, absent;
    } cases[] = {
        {"C.UTF-8", QStringLiteral("PORT"), QStringLiteral("free"), QStringLiteral("absent")},
        {"cs_CZ.UTF-8", QStringLiteral("ZAŘÍZENÍ"), QStringLiteral("volný"),
         QStringLiteral("chybí")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const QString locale = QLatin1String(c.locale);
        const CliOutput table = runCli({QStringLiteral("ports")}, locale);
        ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
        const QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // Splitting at spaces compares whole words, so neither the column widths nor a longer word
        // that contains the expected one affects the result.
        EXPECT_TRUE(lines.front().split(u' ', Qt::SkipEmptyParts).contains(c.head))
            << lines.front().toStdString();
        QStringList ours;
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("com22"))) ours << line;
        ASSERT_EQ(ours.size(), 2) << table.out.toStdString();
        EXPECT_TRUE(ours[0].split(u' ', Qt::SkipEmptyParts).contains(c.free))
            << ours[0].toStdString();
        EXPECT_TRUE(ours[1].split(u' ', Qt::SkipEmptyParts).contains(c.absent))
            << ours[1].toStdString();

        const CliOutput terse = runCli({QStringLiteral("-t"), QStringLiteral("-f"),
                                        QStringLiteral("port,state"), QStringLiteral("ports")},
                                       locale);
        ASSERT_EQ(terse.exitCode, 0) << terse.err.toStdString();
        // The line break belongs to the searched text: it proves that the state is the last field
        // and has nothing after it.
        EXPECT_TRUE(terse.out.contains(QStringLiteral("com221:free\n"))) << terse.out.toStdString();
        EXPECT_TRUE(terse.out.contains(QStringLiteral("com222:absent\n")))
            << terse.out.toStdString();
    }
}
