// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps config/, the history folder and internet_log/.
#include "shell/Application.h"
#include "support/FileMode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        savedName_ = QCoreApplication::applicationName();
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
        ASSERT_TRUE(QDir().mkpath(executableFolder()));
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", savedDataHome_);
        QCoreApplication::setApplicationName(savedName_);
    }

    QString dataHome() const { return root_.filePath(QStringLiteral("data")); }
    // Writable, as the folder of a program installed under ~/.local/bin is.
    QString executableFolder() const { return root_.filePath(QStringLiteral("bin")); }
    void markPortable() {
        QFile marker(executableFolder() + QStringLiteral("/velaconf.portable"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }

  private:
    QTemporaryDir root_;
    QByteArray savedDataHome_;
    QString savedName_;
};

TEST_F(ProgramFolderTest, UserDataFolderEvenWhenTheExecutableFolderIsWritable) {
    const QString folder = Application::findProgramFolder(executableFolder());
    EXPECT_EQ(folder, dataHome() + QStringLiteral("/velaconf/"));
    EXPECT_TRUE(QDir(folder).exists()) << "made at start, so the dialogs can start in it";
}

TEST_F(ProgramFolderTest, BothEditionsShareTheDataFolder) {
    for (const char* name : {"velaconf", "velaconf-en"}) {
        SCOPED_TRACE(name);
        QCoreApplication::setApplicationName(QLatin1String(name));
        EXPECT_EQ(Application::findProgramFolder(executableFolder()),
                  dataHome() + QStringLiteral("/velaconf/"));
    }
}

TEST_F(ProgramFolderTest, PortableMarkerChoosesTheExecutableFolder) {
    markPortable();
    EXPECT_EQ(Application::findProgramFolder(executableFolder()),
              executableFolder() + QLatin1Char('/'));
    EXPECT_FALSE(QDir(dataHome() + QStringLiteral("/velaconf")).exists());
}

TEST_F(ProgramFolderTest, OnlyAMarkerBesideTheExecutableCounts) {
    ASSERT_TRUE(QDir().mkpath(dataHome()));
    QFile inDataHome(dataHome() + QStringLiteral("/velaconf.portable"));
    ASSERT_TRUE(inDataHome.open(QIODevice::WriteOnly));
    EXPECT_EQ(Application::findProgramFolder(executableFolder()),
              dataHome() + QStringLiteral("/velaconf/"));

    // Without a known executable folder the current folder is not taken for it.
    markPortable();
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(executableFolder()));
    const QString folder = Application::findProgramFolder(QString());
    QDir::setCurrent(saved);
    EXPECT_EQ(folder, dataHome() + QStringLiteral("/velaconf/"));
}

TEST_F(ProgramFolderTest, EmptyWhenTheDataFolderCannotBeMade) {
    // The data home is a file: nothing can be made under it.
    QFile blocker(dataHome());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(Application::findProgramFolder(executableFolder()), QString());
}

} // namespace

// The data folder is ours: made private, and tightened when an earlier
// version left it open; the portable folder is the user's and keeps its mode.
TEST_F(ProgramFolderTest, TheDataFolderIsPrivateThePortableFolderKeepsItsMode) {
    const OpenUmask umask;
    const QString data = dataHome() + QStringLiteral("/velaconf");
    EXPECT_EQ(Application::findProgramFolder(executableFolder()), data + u'/');
    EXPECT_EQ(modeOf(data), 0700u);
    ASSERT_TRUE(setModeOf(data, 0755));
    Application::findProgramFolder(executableFolder());
    EXPECT_EQ(modeOf(data), 0700u);

    ASSERT_TRUE(setModeOf(executableFolder(), 0755));
    markPortable();
    EXPECT_EQ(Application::findProgramFolder(executableFolder()),
              executableFolder() + QLatin1Char('/'));
    EXPECT_EQ(modeOf(executableFolder()), 0755u);
}
