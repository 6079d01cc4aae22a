// SPDX-License-Identifier: GPL-3.0-or-later
// The password off the command line: from a file, the environment or
// standard input; never in the process's arguments, and never in what the
// program prints.
#include "CliRig.h"
#include "sim/MemoryMap.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A password unlike the settings' default, so that only the source under test can supply it.
const QByteArray secret = "4711";

// The simulator's initial contents with only the password replaced, so that a run gets in with the
// secret and not with the default one.
DeviceMemory lockedUnit() {
    DeviceMemory memory = DeviceMemory::initialContents();
    putText(memory, MemoryMap::password, secret);
    return memory;
}

// The kernel gives the arguments separated by NUL bytes, which does not hinder a search for one of
// them. A process that cannot be read yields an empty array, and the caller's loop then simply
// tries again.
QByteArray commandLineOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each case is one run against the same locked unit, differing only in where the password comes
// from. Success shows that the source was read and that its line ending was taken off, since the
// unit refuses any other password.
TEST(Password, FromAFileTheEnvironmentOrStandardInput) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    const DeviceMemory locked = lockedUnit();
    ASSERT_TRUE(unit.start(&locked));
    const QString file = folder.filePath(QStringLiteral("password"));
    const QString crlfFile = folder.filePath(QStringLiteral("password-crlf"));
    const QString emptyFile = folder.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(writeAll(file, secret + '\n'));
    // The second line must not become part of the password: only the first one counts, without its
    // CR LF.
    ASSERT_TRUE(writeAll(crlfFile, secret + "\r\nsecond line\r\n"));
    // A file that exists and can be read but whose only line is empty; it has to be reported as an
    // error and not tried as an empty password.
    ASSERT_TRUE(writeAll(emptyFile, "\n"));
    const QString environment = QStringLiteral("VELACONF_PASSWORD=") + QString::fromLatin1(secret);
    // Used in two ways: alone it has to be refused, and beside an option with the right password
    // it has to lose, which shows the order of the sources.
    const QString wrongEnvironment = QStringLiteral("VELACONF_PASSWORD=1234");
    // The expected statuses are 0 for an answer, 1 for a password the unit refused, 3 for a source
    // that cannot be read and 64 for options that contradict each other. The cases that succeed
    // leave the message out, and the search for it then holds for any output.
    const struct {
        const char* name;
        QStringList options;
        QByteArray input;
        QStringList environment;
        int exitCode;
        QString says; // on standard error
    } cases[] = {
        {"the settings' password", {}, {}, {}, 1, QStringLiteral("refused the password")},
        {"a file", {QStringLiteral("--password-file"), file}, {}, {}, 0, {}},
        {"a file with CR LF", {QStringLiteral("--password-file"), crlfFile}, {}, {}, 0, {}},
        {"the environment", {}, {}, {environment}, 0, {}},
        {"standard input",
         {QStringLiteral("--password"), QStringLiteral("-")},
         secret + '\n',
         {},
         0,
         {}},
        {"a file of standard input",
         {QStringLiteral("--password-file"), QStringLiteral("-")},
         secret,
         {wrongEnvironment},
         0,
         {}},
        {"the option before the environment",
         {QStringLiteral("--password"), QString::fromLatin1(secret)},
         {},
         {wrongEnvironment},
         0,
         {}},
        {"a wrong one from the environment",
         {},
         {},
         {wrongEnvironment},
         1,
         QStringLiteral("refused the password")},
        {"a missing file",
         {QStringLiteral("--password-file"), folder.filePath(QStringLiteral("none"))},
         {},
         {},
         3,
         QStringLiteral("none: the password cannot be read: No such file or directory")},
        {"an empty file",
         {QStringLiteral("--password-file"), emptyFile},
         {},
         {},
         3,
         QStringLiteral("empty: the password cannot be read: no line with a password")},
        {"nothing on standard input",
         {QStringLiteral("--password"), QStringLiteral("-")},
         {},
         {},
         3,
         QStringLiteral("-: the password cannot be read")},
        {"two sources",
         {QStringLiteral("--password"), QStringLiteral("1"), QStringLiteral("--password-file"),
          file},
         {},
         {},
         64,
         QStringLiteral("--password and --password-file exclude each other")},
        {"standard input twice",
         {QStringLiteral("--password"), QStringLiteral("-"), QStringLiteral("diff"),
          QStringLiteral("-")},
         {},
         {},
         64,
         QStringLiteral("--password - and diff - exclude each other")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = QStringList{QStringLiteral("--port"), unit.link()} + c.options;
        // The case with diff brings its own command, as the conflict lies between its two uses of
        // standard input; all others ask for info.
        if (!arguments.contains(QStringLiteral("diff"))) arguments << QStringLiteral("info");
        const CliOutput output = runCliWith(arguments, c.input, c.environment);
        EXPECT_EQ(output.exitCode, c.exitCode) << output.err.toStdString();
        EXPECT_TRUE(output.err.contains(c.says)) << output.err.toStdString();
        // This holds for the failing cases as well, so an error must not quote the password it was
        // given.
        EXPECT_FALSE(output.err.contains(QString::fromLatin1(secret)));
        // Status 0 alone could hide an empty answer; the IMEI shows that the unit was really read.
        if (c.exitCode == 0) {
            EXPECT_TRUE(output.out.contains(QStringLiteral("IMEI")));
        }
    }
}

// While the unit keeps it waiting, the process's arguments (what ps shows)
// hold no password, and neither do its JSON or its errors. --password VALUE,
// which stays for compatibility, shows that the arguments read are the real ones.
TEST(Password, NeverInTheArgumentsNorInWhatIsPrinted) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    const DeviceMemory locked = lockedUnit();
    ASSERT_TRUE(unit.start(&locked));
    const QString file = folder.filePath(QStringLiteral("password"));
    ASSERT_TRUE(writeAll(file, secret + '\n'));
    // The flag says whether the arguments are expected to hold the password. The last case expects
    // it there, and so proves that the search can find it at all.
    const struct {
        QStringList options;
        bool shown;
    } cases[] = {
        {{QStringLiteral("--password-file"), file}, false},
        {{QStringLiteral("--password"), QStringLiteral("-")}, false},
        {{QStringLiteral("--password"), QString::fromLatin1(secret)}, true},
    };
    for (const auto& [options, shown] : cases) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        // The unit holds its reply until the arguments have been read.
        ASSERT_EQ(::kill(static_cast<pid_t>(unit.pid()), SIGSTOP), 0);
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // A password inherited from the tester's environment could stand in for the source under
        // test.
        environment.remove(QStringLiteral("VELACONF_PASSWORD"));
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(VELACONF_CLI_PATH),
                  QStringList{QStringLiteral("--port"), unit.link(), QStringLiteral("--json")} +
                      options + QStringList{QStringLiteral("info")});
        ASSERT_TRUE(cli.waitForStarted(10000));
        // Written in all three cases, though only "--password -" names standard input as its
        // source. Closing the channel afterwards gives the reader its end of input.
        cli.write(secret + '\n');
        cli.closeWriteChannel();
        // The unit is stopped: the program is still waiting on it.
        QByteArray arguments;
        // The command info comes last, so once it is seen the options before it are there too.
        // Judging an empty or early read would let "no password found" pass without meaning
        // anything.
        const QDeadlineTimer bound(20000);
        while (!bound.hasExpired() && !arguments.contains("info")) {
            arguments = commandLineOf(cli.processId());
            if (!arguments.contains("info")) QThread::msleep(10);
        }
        EXPECT_TRUE(arguments.contains("info")) << arguments.toStdString();
        EXPECT_EQ(arguments.contains(secret), shown) << arguments.toStdString();
        // The unit has to go on before the wait below, or the program would get no reply. It also
        // leaves the unit running for the next case, which stops it again.
        ASSERT_EQ(::kill(static_cast<pid_t>(unit.pid()), SIGCONT), 0);
        ASSERT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 0);
        const QByteArray printed = cli.readAllStandardOutput() + cli.readAllStandardError();
        // The answer has to be there first: that the password is missing from an empty output
        // would say nothing.
        EXPECT_TRUE(printed.contains("\"imei\"")) << printed.toStdString();
        EXPECT_FALSE(printed.contains(secret)) << printed.toStdString();
    }
    // A wrong password is named in no error either.
    const CliOutput refused =
        runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("--json"),
                QStringLiteral("--password"), QStringLiteral("9876"), QStringLiteral("info")});
    // Status 1 means that the unit was asked and refused, so the output searched next is that of
    // the refusal itself.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE((refused.out + refused.err).contains(QStringLiteral("9876")));
}

// --password - on a terminal asks for it with the echo off, and gives the
// terminal back as it was: the test is the terminal, at a pseudo-terminal's
// master end, and types the password once the echo is off.
TEST(Password, FromTheTerminalWithoutEcho) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    const DeviceMemory locked = lockedUnit();
    ASSERT_TRUE(unit.start(&locked));
    int master = -1;
    int slave = -1;
    // The test keeps both ends open: it types and reads at the master, and through the slave it
    // looks at the terminal's settings while the program runs and after it has ended.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const QString slaveName = QString::fromLocal8Bit(::ttyname(slave));
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    // The wait below ends when the echo is off, so it has to be on at the start for that to be the
    // program's doing.
    ASSERT_TRUE(before.c_lflag & ECHO);

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("VELACONF_PASSWORD"));
    cli.setProcessEnvironment(environment);
    // Only standard input is the terminal. Output and errors still go through the process's pipes
    // and can be searched separately from what the terminal echoes.
    cli.setStandardInputFile(slaveName);
    cli.start(QStringLiteral(VELACONF_CLI_PATH),
              {QStringLiteral("--port"), unit.link(), QStringLiteral("--password"),
               QStringLiteral("-"), QStringLiteral("info")});
    ASSERT_TRUE(cli.waitForStarted(10000));
    // Typed before the echo is off, it would be flushed with the terminal's change.
    termios asking{};
    // The settings belong to the terminal and not to a descriptor, so the program's change is
    // visible through the test's own slave end. If the echo stays on for 30 seconds, the assertion
    // after the loop fails.
    const QDeadlineTimer bound(30000);
    while (!bound.hasExpired() && ::tcgetattr(slave, &asking) == 0 && (asking.c_lflag & ECHO))
        QThread::msleep(5);
    ASSERT_FALSE(asking.c_lflag & ECHO);
    ASSERT_EQ(::write(master, secret.constData(), static_cast<size_t>(secret.size())),
              secret.size());
    // The newline is the Enter key that ends the typed line.
    ASSERT_EQ(::write(master, "\n", 1), 1);

    ASSERT_TRUE(cli.waitForFinished(120000));
    const QByteArray err = cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(cli.readAllStandardOutput().contains("IMEI"));
    EXPECT_FALSE(err.contains(secret)) << err.toStdString();
    // What the terminal shows: the newline only, never the password.
    char shown[256];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    // The master no longer blocks, so with nothing to show read() returns -1 at once instead of
    // hanging the test; the length is then raised to 0 and the array is empty.
    const ssize_t count = ::read(master, shown, sizeof shown);
    EXPECT_FALSE(QByteArray(shown, static_cast<int>(std::max<ssize_t>(count, 0))).contains(secret));
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    // All local flags are compared, not just the echo, so any other mode changed for the question
    // must be restored too.
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    ::close(master);
    ::close(slave);
}
