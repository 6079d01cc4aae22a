// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' command line, run as a user runs them: --help and --version
// answer without a display and exit, anything else unknown is one line and
// exit status 2, and a plain start makes the data folder and keeps running.
#include "app/Version.h"
#include "shell/Application.h"
#include "texts/Edition.h"
#include "texts/ToolTexts.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Generous: the programs start under AddressSanitizer in CI.
constexpr int boundMs = 30000;

struct Program {
    const char* name;
    const char* path;
    const Edition& (*edition)();
};
const Program programs[] = {{"velaconf", VELACONF_PROGRAM, &Edition::czech},
                            {"velaconf-en", VELACONF_EN_PROGRAM, &Edition::english}};

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Folders of the run's own; without a display unless the case grants one
// (the offscreen platform), so a program that reaches for the window system
// aborts instead of passing.
QProcessEnvironment environmentFor(const QTemporaryDir& home, bool offscreen) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    return environment;
}

Outcome runToEnd(const Program& program, const QStringList& arguments, bool offscreen) {
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(environmentFor(home, offscreen));
    process.start(QLatin1String(program.path), arguments);
    Outcome outcome;
    outcome.finished = process.waitForFinished(boundMs);
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished(boundMs);
        return outcome;
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    return outcome;
}

// Qt's own diagnostics on standard error (such as the missing runtime folder)
// are not the program's message.
QStringList programLines(const QString& err) {
    QStringList lines;
    for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("QStandardPaths:"))) lines << line;
    return lines;
}

TEST(CommandLineTest, VersionPrintsNameProjectVersionAndLicence) {
    const QStringList spellings[] = {
        {QStringLiteral("--version")},
        {QStringLiteral("-v")},
        // Qt's options around it do not hide it.
        {QStringLiteral("-reverse"), QStringLiteral("--version")},
        {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-v")}};
    for (const Program& program : programs) {
        for (const QStringList& arguments : spellings) {
            SCOPED_TRACE(program.name + (" " + arguments.join(u' ').toStdString()));
            const Outcome outcome = runToEnd(program, arguments, false);
            ASSERT_TRUE(outcome.finished);
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_EQ(outcome.out, QStringLiteral("%1 %2\n").arg(QLatin1String(program.name),
                                                                 QLatin1String(VELACONF_VERSION)) +
                                       toolText(program.edition(), ToolText::versionLicence));
            EXPECT_TRUE(outcome.out.contains(QLatin1String("GPL-3.0-or-later")));
            EXPECT_EQ(programLines(outcome.err), QStringList());
        }
    }
}

TEST(CommandLineTest, HelpListsTheOptionsAndTheManualPage) {
    for (const Program& program : programs) {
        for (const char* spelling : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(program.name) + " " + spelling);
            const Outcome outcome = runToEnd(program, {QLatin1String(spelling)}, false);
            ASSERT_TRUE(outcome.finished);
            EXPECT_EQ(outcome.exitCode, 0);
            for (const QString& shown :
                 {QStringLiteral("-h, --help"), QStringLiteral("-v, --version"),
                  QStringLiteral("%1(1)").arg(QLatin1String(program.name))})
                EXPECT_TRUE(outcome.out.contains(shown)) << qPrintable(outcome.out);
            EXPECT_EQ(programLines(outcome.err), QStringList());
        }
    }
}

TEST(CommandLineTest, UnknownArgumentsAreOneLineAndStatusTwo) {
    struct Case {
        QStringList arguments;
        bool offscreen; // judged after Qt has taken its options, so with a platform
        const char* named;
    };
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, false, "'bogus'"},
        {{QStringLiteral("--platform=offscreen")}, false, "'platform'"},
        {{QStringLiteral("-bogus")}, true, "'bogus'"},
        {{QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("stray")},
         true,
         "'stray'"},
    };
    for (const Program& program : programs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(program.name + (" " + c.arguments.join(u' ').toStdString()));
            const Outcome outcome = runToEnd(program, c.arguments, c.offscreen);
            ASSERT_TRUE(outcome.finished);
            EXPECT_EQ(outcome.exitCode, Application::usageError);
            EXPECT_EQ(outcome.out, QString());
            const QStringList lines = programLines(outcome.err);
            ASSERT_EQ(lines.size(), 1) << qPrintable(outcome.err);
            EXPECT_TRUE(lines[0].startsWith(QLatin1String(program.name) + QLatin1String(": ")))
                << qPrintable(lines[0]);
            EXPECT_TRUE(lines[0].contains(QLatin1String(c.named))) << qPrintable(lines[0]);
        }
    }
}

TEST(CommandLineTest, StartMakesTheSharedDataFolderAndKeepsRunning) {
    // The build folder is writable; the files still go to the data folder.
    // Qt's own options are Qt's: "-reverse" holds a 'v' but is no --version.
    const QStringList argumentsOf[] = {{}, {QStringLiteral("-reverse")}};
    for (const Program& program : programs) {
        for (const QStringList& arguments : argumentsOf) {
            SCOPED_TRACE(program.name + (" " + arguments.join(u' ').toStdString()));
            QTemporaryDir home;
            QProcess process;
            process.setProcessEnvironment(environmentFor(home, true));
            process.start(QLatin1String(program.path), arguments);
            const QString dataFolder = home.filePath(QStringLiteral("data/velaconf"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(dataFolder).exists(); }, boundMs));
            EXPECT_EQ(process.state(), QProcess::Running) << "the window is open until closed";
            const QDir programFolder = QFileInfo(QLatin1String(program.path)).dir();
            EXPECT_FALSE(programFolder.exists(QStringLiteral("config")));
            process.kill();
            process.waitForFinished(boundMs);
        }
    }
}

} // namespace
