// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortWatcher.h"
#include "QStringPrinting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int bound = 5000; // ms

// Published devices, as the tests and the simulator publish them: links in a
// folder of their own.
class PortWatcherTest : public ::testing::Test {
  protected:
    QString at(const char* name) const { return folder.filePath(QLatin1String(name)); }
    // Waits for the next signal of spy and gives its path.
    static QString next(QSignalSpy& spy, qsizetype& seen) {
        if (!QTest::qWaitFor([&] { return spy.count() > seen; }, bound)) return {};
        return spy.at(seen++).at(0).toString();
    }

    QTemporaryDir folder;
    PortWatcher watcher;
    QSignalSpy appeared{&watcher, &PortWatcher::appeared};
    QSignalSpy disappeared{&watcher, &PortWatcher::disappeared};
    qsizetype appearedSeen = 0;
    qsizetype disappearedSeen = 0;
};
} // namespace

TEST_F(PortWatcherTest, LinkAppearsAndDisappears) {
    const QString com3 = at("com3");
    watcher.watch({com3, at("com4")});
    EXPECT_FALSE(watcher.isPresent(com3));

    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), com3));
    EXPECT_EQ(next(appeared, appearedSeen), com3);
    EXPECT_TRUE(watcher.isPresent(com3));
    ASSERT_TRUE(QFile::remove(com3));
    EXPECT_EQ(next(disappeared, disappearedSeen), com3);
    EXPECT_FALSE(watcher.isPresent(com3));
    EXPECT_EQ(appeared.count(), 1);
    EXPECT_EQ(disappeared.count(), 1);
}

// The folder of a path may come later (udev makes /dev/serial/by-id with the
// first adapter), and a link may outlive the device it leads to.
TEST_F(PortWatcherTest, FolderMadeLaterAndDeviceGoneBehindItsLink) {
    const QString byId = at("serial/by-id/usb-FTDI-if00-port0");
    const QString published = at("links/com5");
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("links")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("nodes")));
    const QString node = at("nodes/pts5");
    ASSERT_TRUE(QFile::link(node, published)); // leads nowhere yet
    watcher.watch({byId, published});
    EXPECT_FALSE(watcher.isPresent(published));

    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("serial/by-id")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), byId));
    EXPECT_EQ(next(appeared, appearedSeen), byId);

    QFile device(node);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    EXPECT_EQ(next(appeared, appearedSeen), published);
    ASSERT_TRUE(QFile::remove(node));
    EXPECT_EQ(next(disappeared, disappearedSeen), published);
    EXPECT_TRUE(QFileInfo(published).isSymLink()); // the link itself stayed

    ASSERT_TRUE(QDir(at("serial")).removeRecursively());
    EXPECT_EQ(next(disappeared, disappearedSeen), byId);
}
