// SPDX-License-Identifier: GPL-3.0-or-later
// Folders and files with personal data are the user's alone; a folder the
// user chose keeps its mode.
#include "platform/PrivateFiles.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs makePrivateFolder over the four pairs of "made before" and "ours" and reads the modes back
// from the file system. Three of the four end at 0700; the exception is a folder that was there
// and is the user's, which stays at 0755. The folder lies one level below another, so each case
// also shows what happens to the parent.
TEST(PrivateFiles, FoldersAreMadePrivateAndOnlyOursAreTightened) {
    const OpenUmask umask;
    const struct {
        const char* name;
        bool madeBefore; // with mode 0755
        bool ours;
        mode_t mode;
    } cases[] = {
        {"missing, ours", false, true, 0700},
        {"missing, the user's", false, false, 0700},
        {"made before, ours", true, true, 0700},
        {"made before, the user's", true, false, 0755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString above = root.filePath(QStringLiteral("a"));
        const QString folder = above + QStringLiteral("/b");
        if (c.madeBefore) {
            ASSERT_TRUE(QDir().mkpath(folder));
            // Both levels are set to 0755 outright, so a 0700 read later can only come from
            // makePrivateFolder.
            ASSERT_TRUE(setModeOf(above, 0755));
            ASSERT_TRUE(setModeOf(folder, 0755));
        }
        ASSERT_TRUE(makePrivateFolder(folder, c.ours));
        EXPECT_EQ(modeOf(folder), c.mode);
        // A folder above that had to be made is private too; one that was
        // there keeps its mode.
        EXPECT_EQ(modeOf(above), c.madeBefore ? 0755u : 0700u);
    }
}

TEST(PrivateFiles, AFileSavedInOurFolderIsPrivateElsewhereItKeepsItsMode) {
    const OpenUmask umask;
    QTemporaryDir root;
    const QString ours = root.filePath(QStringLiteral("config"));
    ASSERT_TRUE(makePrivateFolder(ours, true));
    const QString elsewhere = root.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct {
        QString path;
        mode_t mode;
    } cases[] = {
        {ours + QStringLiteral("/list.csv"), 0600},
        {ours + QStringLiteral("/../config/again.csv"), 0600},
        {elsewhere + QStringLiteral("/list.csv"), 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1,+420603555111\n");
        file.close();
        ASSERT_EQ(modeOf(c.path), 0644u);
        // The third path lies outside our folder and still expects true: nothing to tighten counts
        // as success. The second goes out through `..` and back in, and counts as inside.
        EXPECT_TRUE(keepPrivateIn(c.path, ours + u'/'));
        EXPECT_EQ(modeOf(c.path), c.mode);
        // The line written is 16 bytes with its line end, so changing the mode neither emptied nor
        // rewrote the file.
        EXPECT_EQ(file.size(), 16) << "the contents stay";
    }
}
