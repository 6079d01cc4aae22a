// SPDX-License-Identifier: GPL-3.0-or-later
// A file that cannot be written is found before the unit's time is spent:
// a read-only folder and a full file system are refused before the first
// request, with the system's reason. The file systems are tmpfs mounts in a
// mount namespace of the program's own (unshare -Urm), so the test needs no
// root and leaves nothing mounted.
#include "CliRig.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the shell script in a new user and mount namespace, velaconf-cli as
// "$CLI" and the test's folder as "$1".
CliOutput inNamespace(const QString& script, const QString& folder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("CLI"), QStringLiteral(VELACONF_CLI_PATH));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                   QStringLiteral("sh"), folder});
    process.closeWriteChannel();
    CliOutput output;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(10000);
        return output;
    }
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

bool namespacesWork() {
    QProcess process;
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-Urm"), QStringLiteral("mount"), QStringLiteral("-t"),
                   QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), QDir::tempPath()});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

TEST(OutputFolder, ReadOnlyOrFullIsRefusedBeforeTheFirstRequest) {
    if (!namespacesWork()) GTEST_SKIP() << "no user and mount namespaces (unshare -Urm)";
    QTemporaryDir folder;
    const QString disk = folder.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start());
    const QString readOnly = QStringLiteral("mount -t tmpfs -o ro,size=1m tmpfs \"$1/disk\" && ");
    // 64 KiB, filled to the last block.
    const QString full =
        QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1/disk\" && "
                       "(dd if=/dev/zero of=\"$1/disk/fill\" bs=4096 2>/dev/null; true) && ");
    const QString port = QStringLiteral("\"$CLI\" --port \"$1/unit\" ");
    const struct {
        const char* name;
        QString script;
        QString says;
    } cases[] = {
        {"backup, read-only", readOnly + port + QStringLiteral("backup \"$1/disk/unit.cfg\""),
         QStringLiteral("disk/unit.cfg: no file can be made in ") + disk +
             QStringLiteral(": Read-only file system")},
        {"backup, full", full + port + QStringLiteral("backup \"$1/disk/unit.cfg\""),
         QStringLiteral("disk/unit.cfg: no room for 35204 bytes in ") + disk +
             QStringLiteral(": No space left on device")},
        {"numbers export, full", full + port + QStringLiteral("numbers export \"$1/disk/n.csv\""),
         QStringLiteral(": No space left on device")},
        {"history, read-only", readOnly + port + QStringLiteral("history \"$1/disk/h.txt\""),
         QStringLiteral(": Read-only file system")},
        {"a fleet, full",
         full + QStringLiteral("printf '%s/unit a\\n%s/other b\\n' \"$1\" \"$1\" > \"$1/units\" && "
                               "\"$CLI\" --units \"$1/units\" backup \"$1/disk/{name}.cfg\""),
         QStringLiteral("disk/a.cfg: no room for 35204 bytes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutput output = inNamespace(c.script, folder.path());
        EXPECT_EQ(output.exitCode, 3) << output.err.toStdString();
        EXPECT_EQ(output.errLines().size(), 1) << output.err.toStdString();
        EXPECT_TRUE(output.err.contains(c.says)) << output.err.toStdString();
        EXPECT_EQ(unit.requests(), QStringList());
    }
    // Room enough: the probe leaves nothing behind but the file.
    const CliOutput written =
        inNamespace(QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$1/disk\" && ") + port +
                        QStringLiteral("backup \"$1/disk/unit.cfg\" && ls -A \"$1/disk\""),
                    folder.path());
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.endsWith(QStringLiteral("unit.cfg\n"))) << written.out.toStdString();
    EXPECT_FALSE(written.out.contains(QStringLiteral("probe"))) << written.out.toStdString();
}
