// SPDX-License-Identifier: GPL-3.0-or-later
// A silent unit costs what the script allows: --timeout ends the whole
// command of a unit, --retries sets how often a chunk is sent, and
// --progress=lines tells each block on a standard error that is no terminal.
#include "CliRig.h"
#include "link/SerialExchange.h"
#include "sim/MemoryMap.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TimeLimits, TimeoutEndsTheCommandOfASilentUnit) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start(nullptr, {QStringLiteral("--silent")}));
    // The window's waits: without the limit the first request alone would be
    // sent 11 times, a reply awaited up to two seconds each time.
    const CliOutput serial =
        runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("--timeout"),
                QStringLiteral("2"), QStringLiteral("info")});
    EXPECT_EQ(serial.exitCode, 2);
    EXPECT_TRUE(serial.err.contains(QStringLiteral("(the --timeout of 2 s ran out)")))
        << serial.err.toStdString();
    EXPECT_LT(unit.requests().size(), SerialExchange::maxSends);
    EXPECT_FALSE(unit.requests().isEmpty());

    // A watch goes on through readings that get no answer, until Ctrl-C or
    // the limit; a unit that answers is watched no longer either.
    SimUnit talking(folder.path(), QStringLiteral("talking"));
    ASSERT_TRUE(talking.start());
    for (const QString& link : {unit.link(), talking.link()}) {
        SCOPED_TRACE(link.toStdString());
        const CliOutput watch =
            runCli({QStringLiteral("--port"), link, QStringLiteral("--timeout"),
                    QStringLiteral("2"), QStringLiteral("signal"), QStringLiteral("--watch")});
        EXPECT_EQ(watch.exitCode, 2) << watch.err.toStdString();
        EXPECT_TRUE(watch.err.contains(QStringLiteral("(the --timeout of 2 s ran out)")))
            << watch.err.toStdString();
        EXPECT_FALSE(watch.out.isEmpty());
    }

    // A relay server whose unit never gets ready would be polled for a minute.
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--status-never-ready")}));
    const CliOutput remote =
        runCli({QStringLiteral("--relay"), relay.address(), QStringLiteral("--user-id"),
                QStringLiteral("ID-unit"), QStringLiteral("--timeout"), QStringLiteral("2"),
                QStringLiteral("info")});
    EXPECT_EQ(remote.exitCode, 2);
    EXPECT_TRUE(remote.err.contains(QStringLiteral("(the --timeout of 2 s ran out)")))
        << remote.err.toStdString();
}

TEST(TimeLimits, RetriesSetHowOftenAChunkIsSent) {
    QTemporaryDir folder;
    const struct {
        QStringList options;
        int sends;
    } cases[] = {
        {{QStringLiteral("--retries"), QStringLiteral("0")}, 1},
        {{QStringLiteral("--retries"), QStringLiteral("2")}, 3},
        {{}, SerialExchange::maxSends},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sends);
        SimUnit unit(folder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit.start(nullptr, {QStringLiteral("--silent")}));
        const CliOutput output = runCli(
            QStringList{QStringLiteral("--port"), unit.link(), QStringLiteral("--quick-waits")} +
            c.options + QStringList{QStringLiteral("info")});
        EXPECT_EQ(output.exitCode, 2);
        EXPECT_EQ(unit.requests().size(), c.sends) << unit.requests().join(u'\n').toStdString();
    }
    const CliOutput refused =
        runCli({QStringLiteral("--port"), QStringLiteral("com1"), QStringLiteral("--retries"),
                QStringLiteral("x"), QStringLiteral("info")});
    EXPECT_EQ(refused.exitCode, 64);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--retries wants a whole number from 0 to 99")))
        << refused.err.toStdString();
}

TEST(TimeLimits, ProgressLinesTellEachBlock) {
    QTemporaryDir folder;
    SimUnit north(folder.path(), QStringLiteral("north"));
    SimUnit south(folder.path(), QStringLiteral("south"));
    ASSERT_TRUE(north.start());
    ASSERT_TRUE(south.start());
    const CliOutput one =
        runCli({QStringLiteral("--port"), north.link(), QStringLiteral("--progress=lines"),
                QStringLiteral("backup"), folder.filePath(QStringLiteral("n.cfg"))});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    // The four blocks of a settings file: configuration, numbers, server, week program.
    EXPECT_EQ(one.errLines(), (QStringList{QStringLiteral("200 of 35204 bytes"),
                                           QStringLiteral("35016 of 35204 bytes"),
                                           QStringLiteral("35144 of 35204 bytes"),
                                           QStringLiteral("35204 of 35204 bytes")}));

    const QString units = folder.filePath(QStringLiteral("units.txt"));
    ASSERT_TRUE(writeAll(
        units,
        (north.link() + QStringLiteral(" n\n") + south.link() + QStringLiteral(" s\n")).toUtf8()));
    const CliOutput fleet =
        runCli({QStringLiteral("--units"), units, QStringLiteral("--progress"),
                QStringLiteral("lines"), QStringLiteral("numbers"), QStringLiteral("export"),
                folder.filePath(QStringLiteral("{name}.csv"))});
    ASSERT_EQ(fleet.exitCode, 0) << fleet.err.toStdString();
    EXPECT_EQ(fleet.errLines(), (QStringList{QStringLiteral("n: 34816 of 34816 bytes"),
                                             QStringLiteral("s: 34816 of 34816 bytes")}));

    // Requests that move no block tell none; a command that learns of more
    // bytes as it goes never tells more bytes moved than it plans.
    const struct {
        const char* name;
        QStringList command;
        bool lines; // any at all
    } others[] = {
        {"info", {QStringLiteral("info")}, false},
        {"set", {QStringLiteral("set"), QStringLiteral("ringTime=7")}, true},
        {"numbers set",
         {QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("12"),
          QStringLiteral("602")},
         true},
        {"restore",
         {QStringLiteral("--no-backup"), QStringLiteral("restore"),
          folder.filePath(QStringLiteral("n.cfg"))},
         true},
    };
    static const QRegularExpression told(QStringLiteral("^([0-9]+) of ([0-9]+) bytes$"));
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const CliOutput output = runCli(QStringList{QStringLiteral("--port"), south.link(),
                                                    QStringLiteral("--progress=lines")} +
                                        other.command);
        ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
        EXPECT_EQ(!output.errLines().isEmpty(), other.lines) << output.err.toStdString();
        for (const QString& line : output.errLines()) {
            const QRegularExpressionMatch match = told.match(line);
            ASSERT_TRUE(match.hasMatch()) << line.toStdString();
            EXPECT_LE(match.captured(1).toULongLong(), match.captured(2).toULongLong())
                << line.toStdString();
        }
    }
}

// A write holds the link from its first read to its read-back: its lines
// count every transfer, and the last tells all the bytes the unit's log
// shows moved (a request sent again is one transfer).
TEST(TimeLimits, ProgressLinesOfAWriteCountEveryTransfer) {
    QTemporaryDir folder;
    DeviceMemory changed = DeviceMemory::initialContents();
    putText(changed, MemoryMap::configuration, "Chata U Lesa");
    const QString file = folder.filePath(QStringLiteral("changed.cfg"));
    ASSERT_TRUE(writeAll(file, settingsBlocks(changed)));
    const struct {
        const char* name;
        QStringList command;
    } writes[] = {
        {"restore", {QStringLiteral("--no-backup"), QStringLiteral("restore"), file}},
        {"set", {QStringLiteral("set"), QStringLiteral("ringTime=7")}},
        {"numbers set",
         {QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("12"),
          QStringLiteral("602")}},
    };
    static const QRegularExpression told(QStringLiteral("^([0-9]+) of ([0-9]+) bytes$"));
    static const QRegularExpression memory(
        QStringLiteral("^kind 1 [rw] address \\d+ length (\\d+)"));
    for (const auto& write : writes) {
        SCOPED_TRACE(write.name);
        SimUnit unit(folder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit.start());
        const CliOutput output = runCli(
            QStringList{QStringLiteral("--port"), unit.link(), QStringLiteral("--progress=lines")} +
            write.command);
        ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
        ASSERT_FALSE(unit.writeRequests().isEmpty());
        uint64_t moved = 0;
        QString previous;
        for (const QString& request : unit.requests()) {
            const QRegularExpressionMatch match = memory.match(request);
            if (match.hasMatch() && request != previous) moved += match.captured(1).toULongLong();
            previous = request;
        }
        const QStringList lines = output.errLines();
        ASSERT_FALSE(lines.isEmpty());
        uint64_t before = 0;
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = told.match(line);
            ASSERT_TRUE(match.hasMatch()) << line.toStdString();
            EXPECT_GT(match.captured(1).toULongLong(), before) << line.toStdString();
            before = match.captured(1).toULongLong();
        }
        EXPECT_EQ(lines.last(), QStringLiteral("%1 of %1 bytes").arg(moved))
            << output.err.toStdString();
    }
}
