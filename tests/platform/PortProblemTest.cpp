// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortProblem.h"
#include "QStringPrinting.h"
#include "Terminal.h"
#include "platform/SerialPort.h"
#include "support/HeldPort.h"
#include "texts/PortProblemText.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// The tests run as root, which opens any file whatever its mode, and which may
// open a terminal another process holds for exclusive use; so the refusal
// comes from here, with the errno the system would give a user.
int refusal = 0;
int refusingOpen(const char*, int) {
    errno = refusal;
    return -1;
}

// While it lives, the ports that failedOpen makes are refused with error.
class RefusedOpen {
  public:
    explicit RefusedOpen(int error) { refusal = error; }
    ~RefusedOpen() { refusal = 0; }
};

// Opens path on a SerialPort and describes why it failed; refused as
// RefusedOpen says, when one lives.
PortProblem failedOpen(const QString& path, int expectedResult = 2) {
    SerialPort port;
    if (refusal != 0) port.setSystemOpen(refusingOpen);
    EXPECT_EQ(port.open(path.toStdString()), expectedResult);
    EXPECT_FALSE(port.isOpen());
    return PortProblem::diagnose(path, port.lastError());
}

gid_t groupId(const char* name) {
    const group* found = getgrnam(name);
    return found ? found->gr_gid : 0;
}

QString both(const PortProblem& problem) {
    return portProblemText(Edition::czech(), problem) + QLatin1Char('\n') +
           portProblemText(Edition::english(), problem);
}

// The terminal's line settings as the port that holds it sees them.
QByteArray lineSettings(const SerialPort& port) {
    termios settings{};
    if (tcgetattr(port.fd(), &settings) != 0) return {};
    return QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
}

// Bytes that have come out of the terminal's other end (none waiting: 0).
int bytesSent(const Terminal& terminal) {
    int waiting = 0;
    return ioctl(terminal.master(), FIONREAD, &waiting) == 0 ? waiting : -1;
}

// Another program (sleep) that has the terminal open, as a terminal program
// would, without a lock; true once /proc shows it.
bool startHolding(QProcess& holder, const QString& path) {
    holder.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec sleep 600 <\"$0\""), path});
    if (!holder.waitForStarted(5000)) return false;
    const QString pid = QString::number(holder.processId());
    return QTest::qWaitFor(
        [&] {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "sleep" &&
                   QFileInfo(QStringLiteral("/proc/%1/fd/0").arg(pid)).symLinkTarget() == path;
        },
        5000);
}
} // namespace

void PrintTo(const DeviceHolder& holder, std::ostream* out) {
    *out << holder.name.toStdString() << " (" << holder.pid << ')';
}

// One port, one process, root included (the tests run as root, whom the
// exclusive mark does not stop): a port that one SerialPort holds is refused
// to every other opener, in this process and in another; the refused open
// sends nothing and leaves the line as the holder set it; the close frees it.
TEST(SerialPortLock, HeldPortIsRefusedToEveryOtherOpenerUntilItCloses) {
    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    const std::string path = terminal.path().toStdString();
    const QString busy = QStringLiteral("2 %1").arg(EBUSY);
    SerialPort holder;
    ASSERT_EQ(holder.open(path), 0);
    holder.setReadMinimum(7); // a line setting of the holder's own
    const QByteArray held = lineSettings(holder);
    ASSERT_FALSE(held.isEmpty());

    SerialPort second;
    EXPECT_EQ(second.open(path), 2);
    EXPECT_EQ(second.lastError(), EBUSY);
    EXPECT_FALSE(second.isOpen());
    HeldPort otherProcess(terminal.path());
    EXPECT_EQ(otherProcess.opened(), busy);
    EXPECT_EQ(lineSettings(holder), held);
    EXPECT_EQ(bytesSent(terminal), 0);

    holder.close();
    EXPECT_EQ(second.open(path), 0);
    EXPECT_EQ(second.lastError(), 0);
    second.close();

    // The other way round: held by another process, refused here, free once
    // that process has closed it.
    HeldPort later(terminal.path());
    ASSERT_TRUE(later.holds()) << later.opened().toStdString();
    EXPECT_EQ(second.open(path), 2);
    EXPECT_EQ(second.lastError(), EBUSY);
    EXPECT_TRUE(later.release());
    EXPECT_EQ(second.open(path), 0);
}

// A locked port names the process that holds the lock, by program and id;
// not another process that merely has the device open.
TEST(PortProblemText, LockedPortNamesTheProcessThatHoldsTheLock) {
    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    QProcess openOnly;
    ASSERT_TRUE(startHolding(openOnly, terminal.path()));
    HeldPort holder(terminal.path());
    ASSERT_TRUE(holder.holds()) << holder.opened().toStdString();
    const QString pid = QString::number(holder.pid());

    const PortProblem locked = failedOpen(terminal.path());
    EXPECT_EQ(locked.kind, PortProblem::Kind::inUse);
    const DeviceHolder lockHolder{holder.pid(), QStringLiteral("port_holder")};
    EXPECT_EQ(locked.holders, QList<DeviceHolder>{lockHolder});
    EXPECT_EQ(portProblemText(Edition::english(), locked),
              terminal.path() + " is in use by another program: port_holder (pid " + pid +
                  "). Close it, then try again.");
    EXPECT_EQ(portProblemText(Edition::czech(), locked),
              terminal.path() + " používá jiný program: port_holder (PID " + pid +
                  "). Ukončete ho a zkuste to znovu.");

    EXPECT_TRUE(holder.release());
    EXPECT_TRUE(DeviceHolders::locking(terminal.path()).isEmpty());
    openOnly.kill();
    openOnly.waitForFinished(5000);
}

// The open keeps its results; a failure also keeps the system's reason.
TEST(SerialPortOpen, ResultsStayAndTheReasonIsKept) {
    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    SerialPort port;
    EXPECT_EQ(port.open(terminal.path().toStdString()), 0);
    EXPECT_EQ(port.lastError(), 0);
    port.close();

    QTemporaryDir folder;
    EXPECT_EQ(port.open(folder.filePath(QStringLiteral("missing")).toStdString()), 2);
    EXPECT_EQ(port.lastError(), ENOENT);
    EXPECT_EQ(port.open(""), 2);
    EXPECT_EQ(port.lastError(), ENOENT);
    {
        const RefusedOpen refused(EACCES);
        port.setSystemOpen(refusingOpen);
        EXPECT_EQ(port.open(terminal.path().toStdString()), 2);
        EXPECT_EQ(port.lastError(), EACCES);
    }
    port.setSystemOpen(nullptr);
    EXPECT_EQ(port.open(terminal.path().toStdString()), 0); // the system's open is back
    EXPECT_EQ(port.lastError(), 0);
}

// Access refused: the device, the group that really owns it and the command
// that adds the user to that group, in both editions.
TEST(PortProblemText, AccessDeniedNamesTheOwningGroupAndTheRemedy) {
    QTemporaryDir folder;
    const RefusedOpen refused(EACCES);
    for (const char* groupName : {"dialout", "uucp"}) {
        const gid_t gid = groupId(groupName);
        ASSERT_NE(gid, 0u) << groupName;
        const QString device = folder.filePath(QStringLiteral("ttyUSB-%1").arg(groupName));
        QFile file(device);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(chown(QFile::encodeName(device).constData(), static_cast<uid_t>(-1), gid), 0);
        const QString link = device + QStringLiteral("-link");
        ASSERT_TRUE(QFile::link(device, link));

        const PortProblem problem = failedOpen(link); // named by its link, as by-id paths are
        EXPECT_EQ(problem.kind, PortProblem::Kind::accessDenied);
        const QString g = QString::fromLatin1(groupName);
        const QString node = QFileInfo(device).canonicalFilePath();
        EXPECT_EQ(portProblemText(Edition::english(), problem),
                  "No permission to open " + node + " (group " + g +
                      "). To mend it, add your user to group " + g + ": `sudo usermod -aG " + g +
                      " $USER`, then log in again.");
        EXPECT_EQ(portProblemText(Edition::czech(), problem),
                  "Nemáte oprávnění otevřít " + node + " (skupina " + g +
                      "). Náprava: přidejte svého uživatele do skupiny " + g +
                      ": `sudo usermod -aG " + g + " $USER`, pak se znovu přihlaste.");
    }

    // Joining group root is no remedy: the user is sent to the administrator.
    const QString rootOnly = folder.filePath(QStringLiteral("ttyS9"));
    QFile file(rootOnly);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(chown(QFile::encodeName(rootOnly).constData(), static_cast<uid_t>(-1), 0), 0);
    const QString text = both(failedOpen(rootOnly));
    EXPECT_FALSE(text.contains(QLatin1String("usermod"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("jen root"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("only root"))) << text.toStdString();
}

// Port busy: the program that holds it, as /proc shows it. This test process
// holds the terminal too; it is not the other program and is not named.
TEST(PortProblemText, PortInUseNamesTheProgramThatHoldsIt) {
    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    ASSERT_TRUE(terminal.holdTerminalSide());
    const RefusedOpen refused(EBUSY);

    const PortProblem alone = failedOpen(terminal.path());
    EXPECT_EQ(alone.kind, PortProblem::Kind::inUse);
    EXPECT_EQ(alone.holders, QList<DeviceHolder>{});

    QProcess holder;
    EXPECT_TRUE(startHolding(holder, terminal.path()));
    const QString pid = QString::number(holder.processId());

    const PortProblem held = failedOpen(terminal.path());
    const DeviceHolder sleeper{holder.processId(), QStringLiteral("sleep")};
    EXPECT_EQ(held.holders, QList<DeviceHolder>{sleeper});
    EXPECT_EQ(portProblemText(Edition::english(), held),
              terminal.path() + " is in use by another program: sleep (pid " + pid +
                  "). Close it, then try again.");
    EXPECT_EQ(portProblemText(Edition::czech(), held),
              terminal.path() + " používá jiný program: sleep (PID " + pid +
                  "). Ukončete ho a zkuste to znovu.");
    holder.kill();
    holder.waitForFinished(5000);
}

// The usual holders come with the way to free the port from them; any other
// reason is the system's own message.
TEST(PortProblemText, UsualHoldersAndOtherReasons) {
    PortProblem modemManager;
    modemManager.kind = PortProblem::Kind::inUse;
    modemManager.device = QStringLiteral("/dev/ttyACM0");
    modemManager.holders = {{812, QStringLiteral("ModemManager")}};
    EXPECT_EQ(portProblemText(Edition::english(), modemManager),
              "/dev/ttyACM0 is in use by another program: ModemManager (pid 812). Close it, then "
              "try again. "
              "ModemManager tries new serial devices as modems; `sudo systemctl stop "
              "ModemManager` frees the port.");

    PortProblem brltty = modemManager;
    brltty.holders.clear();
    brltty.likely = QStringList{QStringLiteral("brltty")};
    EXPECT_EQ(portProblemText(Edition::czech(), brltty),
              "/dev/ttyACM0 používá jiný program, nejspíš brltty. Ukončete ho a zkuste to znovu. "
              "brltty zabírá USB převodníky pro braillské řádky; `sudo apt remove brltty` port "
              "uvolní.");

    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    for (int error : {ENXIO, EIO}) {
        const RefusedOpen refused(error);
        const PortProblem problem = failedOpen(terminal.path());
        EXPECT_EQ(problem.kind, PortProblem::Kind::other);
        const QString system = QString::fromLocal8Bit(std::strerror(error));
        EXPECT_EQ(portProblemText(Edition::english(), problem),
                  "Cannot open " + terminal.path() + ": " + system);
        EXPECT_EQ(portProblemText(Edition::czech(), problem),
                  terminal.path() + " nelze otevřít: " + system);
    }
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("ttyUSB7"));
    EXPECT_EQ(portProblemText(Edition::english(), failedOpen(missing)),
              "Cannot open " + missing + ": " + QString::fromLocal8Bit(std::strerror(ENOENT)));
}
