// SPDX-License-Identifier: GPL-3.0-or-later
// One port, one process: velaconf-cli on a port that another process of ours
// holds is refused before it sends a byte, says which process holds the port
// and exits 2; once the holder has closed the port, the next run opens it.
// The tests run as root, whom the kernel's exclusive use does not stop.
#include "CliRig.h"

#include "platform/DeviceHolders.h"
#include "platform/SerialPort.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

constexpr int lockBoundMs = 10000;
constexpr int backupBoundMs = 120000; // a whole backup

// The program name /proc gives the process pid.
QString programOf(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool locks(const QString& device, qint64 pid) {
    const QList<DeviceHolder> holders = DeviceHolders::locking(device);
    return std::any_of(holders.begin(), holders.end(),
                       [pid](const DeviceHolder& holder) { return holder.pid == pid; });
}

struct RefusedCase {
    const char* name;
    const char* locale;
    QStringList command;
    // The line on standard error after "velaconf-cli: ": %1 the device,
    // %2 the holder's program, %3 its pid.
    const char* says;
};

} // namespace

// This process holds the port through SerialPort, as the window would: a
// reading and a writing command are refused in either language, the unit
// hears nothing, and the port is free once this process closes it.
TEST(PortLock, APortHeldByAnotherProcessIsRefusedAndFreedOnClose) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start());
    const QString device = QFileInfo(unit.link()).canonicalFilePath();
    const qint64 pid = QCoreApplication::applicationPid();
    SerialPort holder;
    ASSERT_EQ(holder.open(QFile::encodeName(unit.link()).toStdString()), 0);

    const RefusedCase cases[] = {
        {"info",
         "C.UTF-8",
         {QStringLiteral("info")},
         "%1 is in use by another program: %2 (pid %3). Close it, then try again."},
        {"clock set",
         "cs_CZ.UTF-8",
         {QStringLiteral("clock"), QStringLiteral("set")},
         "%1 používá jiný program: %2 (PID %3). Ukončete ho a zkuste to znovu."},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutput output =
            runCli(QStringList{QStringLiteral("--port"), unit.link()} + c.command,
                   QString::fromLatin1(c.locale));
        EXPECT_EQ(output.exitCode, 2);
        EXPECT_TRUE(output.out.isEmpty()) << output.out.toStdString();
        EXPECT_EQ(output.err,
                  "velaconf-cli: " +
                      QString::fromUtf8(c.says).arg(device, programOf(pid), QString::number(pid)) +
                      "\n");
    }
    EXPECT_EQ(unit.requests(), QStringList());

    holder.close();
    const CliOutput freed = runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("info")});
    EXPECT_EQ(freed.exitCode, 0) << freed.err.toStdString();
    unit.stop();
    EXPECT_FALSE(unit.requests().isEmpty());
    EXPECT_EQ(unit.writeRequests(), QStringList()); // the refused clock setting never went out
}

// Two backups on one port at once: the second is refused and names the first
// run; the first one's file holds the unit's blocks byte for byte. The first
// run is held at the port (its unit paused, then itself) while the second
// tries, so their order does not depend on the machine's speed.
TEST(PortLock, TwoBackupsOnOnePortTheSecondIsRefusedAndTheFirstIsWhole) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start());
    const QString device = QFileInfo(unit.link()).canonicalFilePath();
    const QString firstFile = folder.filePath(QStringLiteral("first.cfg"));
    const QString secondFile = folder.filePath(QStringLiteral("second.cfg"));

    ASSERT_EQ(kill(static_cast<pid_t>(unit.pid()), SIGSTOP), 0);
    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(VELACONF_CLI_PATH),
                {QStringLiteral("--port"), unit.link(), QStringLiteral("backup"), firstFile});
    ASSERT_TRUE(first.waitForStarted(lockBoundMs));
    const qint64 firstPid = first.processId();
    // The unit does not answer, so the first run holds the port (eleven tries
    // of a second or two each) until this test has seen its lock.
    const bool firstHolds = Wait::forMs([&] { return locks(device, firstPid); }, lockBoundMs);
    if (firstHolds) kill(static_cast<pid_t>(firstPid), SIGSTOP);
    kill(static_cast<pid_t>(unit.pid()), SIGCONT);
    ASSERT_TRUE(firstHolds);

    const CliOutput second =
        runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("backup"), secondFile});
    kill(static_cast<pid_t>(firstPid), SIGCONT);
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_TRUE(second.out.isEmpty()) << second.out.toStdString();
    EXPECT_EQ(second.err, QStringLiteral("velaconf-cli: %1 is in use by another program: "
                                         "velaconf-cli (pid %2). Close it, then try again.\n")
                              .arg(device, QString::number(firstPid)));
    EXPECT_FALSE(QFile::exists(secondFile));

    ASSERT_TRUE(first.waitForFinished(backupBoundMs));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    const DeviceMemory memory = unit.stop();
    EXPECT_EQ(readAll(firstFile), settingsBlocks(memory));
    EXPECT_EQ(unit.writeRequests(), QStringList());
}
