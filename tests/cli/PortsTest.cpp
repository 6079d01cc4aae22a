// SPDX-License-Identifier: GPL-3.0-or-later
// ports: the port map as the window's port search sees it, without a unit.
#include "CliRig.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

TEST(Ports, PresentAbsentDeniedAndBusyPortsWithTheirReasons) {
    QTemporaryDir folder;
    SimUnit present(folder.path(), QStringLiteral("present"));
    SimUnit held(folder.path(), QStringLiteral("held"));
    ASSERT_TRUE(present.start());
    ASSERT_TRUE(held.start());
    // Another process's lock, as a terminal program or a second velaconf takes it.
    const int lock = ::open(QFile::encodeName(held.link()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const QString closed = folder.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(writeAll(closed, {}));
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::Permissions()));
    mapPort(201, present.link());
    mapPort(202, folder.filePath(QStringLiteral("none")));
    mapPort(203, held.link());
    mapPort(204, closed);

    const CliOutput output = runCli({QStringLiteral("-t"), QStringLiteral("ports")});
    ::close(lock);
    ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    QStringList ours;
    for (const QString& line : output.out.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("com20"))) ours << line;
    ASSERT_EQ(ours.size(), 4) << output.out.toStdString();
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
    EXPECT_TRUE(ours.value(2).contains(QStringLiteral("cli_tests"))) << ours.value(2).toStdString();
    // root may open any file: the refusal is seen by other users only.
    if (::geteuid() != 0) {
        EXPECT_EQ(field(3, 2), QStringLiteral("denied"));
        EXPECT_TRUE(ours.value(3).contains(QStringLiteral("No permission to open")))
            << ours.value(3).toStdString();
    } else {
        EXPECT_EQ(field(3, 2), QStringLiteral("free"));
    }
    EXPECT_EQ(present.requests(), QStringList());
}
