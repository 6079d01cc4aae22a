// SPDX-License-Identifier: GPL-3.0-or-later
// velaconf-cli restore and image write stopped by Ctrl-C: the chunk in
// flight is finished, the message names the block and what went out, the
// command it prints puts the backup back, and the status is 130.
#include "CliRig.h"
#include "sim/MemoryMap.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr std::size_t listSize = MemoryMap::numberSlots * (MemoryMap::numberSlotSize + 1);

// The list that the unit holds, and the other one that the file brings.
DeviceMemory withList(uint8_t fill) {
    DeviceMemory memory = DeviceMemory::initialContents();
    const std::vector<uint8_t> list(listSize, fill);
    memory.write(MemoryMap::numberList, list.data(), list.size());
    return memory;
}

// Whether the process has stopped (state T in /proc), waiting for it a while.
bool processStopped(qint64 pid) {
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        // "pid (name) S ...": the state follows the name's closing parenthesis.
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        if (end >= 0 && line.size() > end + 2 && line[end + 2] == 'T') return true;
        QThread::msleep(5);
    }
    return false;
}

// The write stopped by Ctrl-C, as each writing command that replaces the
// number list takes it: restore with its settings file, image write with
// a whole memory image.
TEST(CliInterrupt, CtrlCDuringAWriteNamesWhatWentOutAndThePrintedCommandPutsItBack) {
    QTemporaryDir folder;
    const DeviceMemory before = withList(0x5A);
    DeviceMemory other = before;
    const std::vector<uint8_t> zeros(listSize, 0);
    other.write(MemoryMap::numberList, zeros.data(), zeros.size());
    const QString file = folder.filePath(QStringLiteral("other.cfg"));
    ASSERT_TRUE(writeAll(file, settingsBlocks(other)));
    const QString image = folder.filePath(QStringLiteral("other.bin"));
    std::string error;
    ASSERT_TRUE(other.save(image.toStdString(), error)) << error;
    const struct {
        const char* name;
        QStringList command;
    } cases[] = {
        {"restore", {QStringLiteral("restore"), file}},
        {"image write", {QStringLiteral("image"), QStringLiteral("write"), image}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir unitFolder;
        SimUnit unit(unitFolder.path(), QStringLiteral("unit"));
        // The unit stops itself on the list's ninth chunk, before its reply:
        // however busy the machine, the write is held there for the Ctrl-C.
        const uint32_t ninthChunk = MemoryMap::numberList + 8 * 128;
        ASSERT_TRUE(unit.start(&before, {QStringLiteral("--stop-at"),
                                         QStringLiteral("cmd=w,at=%1,first=1").arg(ninthChunk)}));

        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(VELACONF_CLI_PATH),
                  QStringList{QStringLiteral("--port"), unit.link()} + c.command);
        // Ctrl-C while the ninth chunk is in flight, then the unit answers it.
        ASSERT_TRUE(unit.writeSeen(ninthChunk));
        ASSERT_TRUE(processStopped(unit.pid()));
        ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
        ::kill(static_cast<pid_t>(unit.pid()), SIGCONT);
        ASSERT_TRUE(cli.waitForFinished(60000));

        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 130);
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        static const QRegularExpression interrupted(QStringLiteral(
            "The write did not finish: (\\d+) of the 34816 bytes to write of the number "
            "list reached the unit\\. The unit now holds partly new and partly old "
            "contents\\. Cause: the write was cancelled\\."));
        const QRegularExpressionMatch match = interrupted.match(err);
        ASSERT_TRUE(match.hasMatch()) << err.toStdString();
        // The chunk in flight was finished: nine chunks at least, and the unit
        // holds exactly as many of the file's as the message says.
        const int reached = match.captured(1).toInt();
        EXPECT_GE(reached, 9 * 128);
        EXPECT_EQ(reached % 128, 0);
        // Chunks, not requests: a slow machine's retry repeats a chunk.
        QSet<QString> chunks;
        static const QRegularExpression address(QStringLiteral(" w address (\\d+) "));
        for (const QString& request : unit.writeRequests())
            chunks.insert(address.match(request).captured(1));
        EXPECT_EQ(chunks.size(), static_cast<qsizetype>(reached / 128));

        // The command printed after "to put back what was there:" puts it back.
        static const QRegularExpression command(QStringLiteral(
            "to put back what was there:\\n  velaconf-cli --port (\\S+) restore (\\S+)"));
        const QRegularExpressionMatch putBack = command.match(err);
        ASSERT_TRUE(putBack.hasMatch()) << err.toStdString();
        EXPECT_EQ(putBack.captured(1), unit.link());
        const CliOutput restored = runCli({QStringLiteral("--port"), putBack.captured(1),
                                           QStringLiteral("restore"), putBack.captured(2)});
        EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
        EXPECT_TRUE(restored.out.contains(QStringLiteral("written and verified")))
            << restored.out.toStdString();
        EXPECT_EQ(settingsBlocks(unit.stop()), settingsBlocks(before));
    }
}

} // namespace
