// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/BackupStore.h"
#include "QtPrinting.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks how BackupStore names, lists, ages and writes backups of the device's settings. A test
// that touches the disk makes a BackupFolder of its own and hands its programFolder() to a store,
// which then works in the backups/ folder below it. Most tests pass in a fixed local time, so the
// names and ages they expect can be written out in full. Files either come from put(), with names
// chosen to probe the parsing, or from the store's own write(), and are then looked at through
// list(), hasRecentBackup() or the file system.
const Edition& backupEdition = Edition::czech();
const QString imei = QStringLiteral("356938035643809");

// Without a time zone argument QDateTime takes the values as local time, the same time the file
// names carry.
QDateTime localTime(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// A program folder of the test's own, as ProgramTexts has it (ending in '/').
class BackupFolder {
  public:
    // QTemporaryDir gives its path without a final slash. It is added here because backups()
    // appends the folder name directly.
    QString programFolder() const { return root_.path() + u'/'; }
    QString backups() const { return programFolder() + QStringLiteral("backups/"); }
    // ASSERT_TRUE needs a function that returns void, and a failure leaves only put(), not the
    // test that called it. The file closes when the function ends, so its full size is on disk
    // before the store lists it.
    void put(const QString& name, const QByteArray& content = "x") const {
        QDir().mkpath(backups());
        QFile file(backups() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

  private:
    // Removes the folder and all in it when the test ends. It cannot be copied, so neither can a
    // BackupFolder.
    QTemporaryDir root_;
};

// The user name is the one field set, so images made with different names differ in their bytes
// and a file read back shows which image it came from.
std::unique_ptr<SettingsImage> imageWithUser(const QString& user) {
    auto image = std::make_unique<SettingsImage>(backupEdition);
    image->configuration.setText(ConfigurationBlock::userName, user, backupEdition.codePage);
    return image;
}

} // namespace

// Only letters and digits of the IMEI reach the name here: " 35-69/38:x " becomes 356938x. If
// nothing usable is left, as with "čř ./", the name says unknown. Sequence 1 gets no suffix,
// sequence 3 gets _3.
TEST(BackupStore, NamesSortByUnitAndLocalTime) {
    const QDateTime made = localTime(2026, 12, 17, 14, 5, 9);
    const struct {
        QString imei;
        int sequence;
        QString name;
    } cases[] = {
        {imei, 1, QStringLiteral("backup-356938035643809-2026-12-17_14-05-09.cfg")},
        {QString(), 1, QStringLiteral("backup-unknown-2026-12-17_14-05-09.cfg")},
        {QStringLiteral(" 35-69/38:x "), 1,
         QStringLiteral("backup-356938x-2026-12-17_14-05-09.cfg")},
        {QStringLiteral("čř ./"), 1, QStringLiteral("backup-unknown-2026-12-17_14-05-09.cfg")},
        {imei, 3, QStringLiteral("backup-356938035643809-2026-12-17_14-05-09_3.cfg")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupStore::fileName(c.imei, made, c.sequence), c.name);
    // Leaving out the sequence gives the name without a suffix. Each part below ten is padded to
    // two digits, which keeps names of one unit in order of time.
    EXPECT_EQ(BackupStore::fileName(imei, localTime(2027, 1, 2, 3, 4, 5)),
              QStringLiteral("backup-356938035643809-2027-01-02_03-04-05.cfg"));
}

TEST(BackupStore, ListsBackupsNewestFirstWithTheirSizes) {
    BackupFolder folder;
    BackupStore store(folder.programFolder());
    // The same store finds the files put below, so list() looks at the folder anew and keeps
    // nothing from this first call.
    EXPECT_TRUE(store.list().empty()); // no folder yet
    folder.put(QStringLiteral("backup-111-2026-12-17_14-05-09.cfg"), "12345");
    folder.put(QStringLiteral("backup-222-2026-12-17_14-05-10.cfg"), "1");
    // The suffix _2 is read back as sequence 2. This backup therefore comes before both others of
    // the same second, which have sequence 1.
    folder.put(QStringLiteral("backup-111-2026-12-17_14-05-10_2.cfg"), "22");
    folder.put(QStringLiteral("backup-unknown-2025-01-31_23-59-59.cfg"), "333");
    folder.put(QStringLiteral("backup-111-2026-12-17_14-05-10.cfg"), "4444");
    // Not backups: other names, an impossible date, another extension.
    folder.put(QStringLiteral("notes.txt"));
    folder.put(QStringLiteral("backup-111-2026-13-17_14-05-09.cfg"));
    folder.put(QStringLiteral("backup-111-2026-12-17_14-05-09.cfg.tmp"));
    // fileName() drops hyphens from the IMEI, so a name with one inside that part cannot be a
    // backup's.
    folder.put(QStringLiteral("backup-1-1-2026-12-17_14-05-09.cfg"));

    const std::vector<BackupStore::Backup> backups = store.list();
    const struct {
        QString imei;
        QDateTime made;
        qint64 size;
        int sequence;
    } expected[] = {
        {QStringLiteral("111"), localTime(2026, 12, 17, 14, 5, 10), 2, 2},
        {QStringLiteral("222"), localTime(2026, 12, 17, 14, 5, 10), 1, 1},
        {QStringLiteral("111"), localTime(2026, 12, 17, 14, 5, 10), 4, 1},
        {QStringLiteral("111"), localTime(2026, 12, 17, 14, 5, 9), 5, 1},
        {QString(), localTime(2025, 1, 31, 23, 59, 59), 3, 1},
    };
    // Ends the test on a wrong count, since the loop uses one index for both lists.
    ASSERT_EQ(backups.size(), std::size(expected));
    for (std::size_t i = 0; i < backups.size(); ++i) {
        // A file named unknown comes back with an empty IMEI, the same value that fileName() turns
        // into that word.
        EXPECT_EQ(backups[i].imei, expected[i].imei) << i;
        EXPECT_EQ(backups[i].made, expected[i].made) << i;
        EXPECT_EQ(backups[i].size, expected[i].size) << i;
        EXPECT_EQ(backups[i].sequence, expected[i].sequence) << i;
        EXPECT_TRUE(QFile::exists(backups[i].path)) << i;
    }
    // Same time and sequence: by name, so the listing is the same every time.
    EXPECT_TRUE(backups[1].path.endsWith(QStringLiteral("backup-222-2026-12-17_14-05-10.cfg")));

    // Columns are padded to their widest entry and parted by two blanks: the heading "jednotka
    // (IMEI)" has 15 characters, so 111 is followed by 14 blanks. An empty IMEI shows as the
    // edition's word for unknown.
    EXPECT_EQ(BackupStore::listingText({backups[0], backups[4]}, backupEdition),
              QStringLiteral("jednotka (IMEI)  datum a čas          velikost [B]\n"
                             "111              2026-12-17 14:05:10  2\n"
                             "neznámá          2025-01-31 23:59:59  3\n"));
    // An empty list gives the message alone, without the heading line.
    EXPECT_EQ(BackupStore::listingText({}, Edition::english()), QStringLiteral("no backups\n"));
}

// The hour is open at its end: 3599 seconds after the backup it is recent, at 3600 no longer. A
// clock that stands before the backup's time gives false as well.
TEST(BackupStore, ABackupCountsAsRecentForOneHourAfterItWasMade) {
    BackupFolder folder;
    // The file itself is created when the test runs, so the cases depend on the age being taken
    // from the time in the name.
    folder.put(QStringLiteral("backup-356938035643809-2026-12-17_14-05-09.cfg"));
    folder.put(QStringLiteral("backup-unknown-2026-12-17_10-00-00.cfg"));
    const BackupStore store(folder.programFolder());
    const QDateTime made = localTime(2026, 12, 17, 14, 5, 9);
    const struct {
        const char* name;
        QString imei;
        QDateTime now;
        bool recent;
    } cases[] = {
        {"the same second", imei, made, true},
        {"59 minutes 59 seconds later", imei, made.addSecs(3599), true},
        {"an hour later", imei, made.addSecs(3600), false},
        {"a day later", imei, made.addDays(1), false},
        {"before it was made", imei, made.addSecs(-1), false},
        {"another unit", QStringLiteral("356938035643810"), made.addSecs(60), false},
        {"the IMEI as shown, with blanks", QStringLiteral(" 356938035643809 "), made.addSecs(60),
         true},
        {"unknown unit", QString(), localTime(2026, 12, 17, 10, 30, 0), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.hasRecentBackup(c.imei, c.now), c.recent) << c.name;
}

TEST(BackupStore, WritesEachBackupWholeAndNeverOverAnother) {
    BackupFolder folder;
    const BackupStore store(folder.programFolder());
    const QDateTime now = localTime(2026, 12, 17, 14, 5, 9);
    const auto first = imageWithUser(QStringLiteral("první"));
    const auto second = imageWithUser(QStringLiteral("druhá"));

    const QString firstPath = store.write(*first, imei, now);
    // 400 milliseconds later is still 14:05:09, so the plain name is taken and the second backup
    // gets the suffix _2.
    const QString secondPath = store.write(*second, imei, now.addMSecs(400));
    EXPECT_EQ(firstPath,
              folder.backups() + QStringLiteral("backup-356938035643809-2026-12-17_14-05-09.cfg"));
    EXPECT_EQ(secondPath, folder.backups() +
                              QStringLiteral("backup-356938035643809-2026-12-17_14-05-09_2.cfg"));
    for (const auto& [path, image] :
         {std::pair{firstPath, first.get()}, {secondPath, second.get()}}) {
        // A fresh image for each file, so the bytes compared can only come from that file.
        SettingsImage back(backupEdition);
        ASSERT_EQ(back.readFile(path), SettingsImage::ReadResult::read);
        EXPECT_EQ(back.bytes(), image->bytes());
    }
    // Nothing but the two backups: no file written half or left beside them.
    EXPECT_EQ(QDir(folder.backups()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
              2);
    EXPECT_TRUE(store.hasRecentBackup(imei, now.addSecs(10)));
    ASSERT_EQ(store.list().size(), 2u);
    // Both were made in the same second, so the higher sequence puts the second backup first.
    EXPECT_EQ(store.list().front().path, secondPath);
}

TEST(BackupStore, AFolderThatCannotBeMadeIsReported) {
    BackupFolder folder;
    // A file where the folder should be.
    QFile blocker(folder.programFolder() + QStringLiteral("backups"));
    // Opening for writing creates the empty file. No folder of that name can be made while it
    // exists.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const BackupStore store(folder.programFolder());
    // write() reports failure by an empty path, and list() then gives no backups, as it does for a
    // missing folder.
    EXPECT_TRUE(store.write(*imageWithUser(QStringLiteral("a")), imei, QDateTime::currentDateTime())
                    .isEmpty());
    EXPECT_TRUE(store.list().empty());
}

// A backup holds the unit's numbers: its folder is the user's alone, also
// when an earlier version made it open to all, and so is each file.
TEST(BackupStore, BackupsArePrivateWhateverTheUmask) {
    // Kept in a variable of the test's scope so that it lasts through both rounds.
    const OpenUmask umask;
    for (const bool madeBefore : {false, true}) {
        SCOPED_TRACE(madeBefore ? "folder made before" : "no folder");
        // Made anew in each round. With a shared folder the second round would start with what the
        // first one wrote.
        const BackupFolder folder;
        if (madeBefore) {
            ASSERT_TRUE(QDir().mkpath(folder.backups()));
            // Sets the mode outright, so this round starts from a folder that others can read and
            // write() has to narrow it to 0700.
            ASSERT_TRUE(setModeOf(folder.backups(), 0755));
        }
        const BackupStore store(folder.programFolder());
        const QString path =
            store.write(*imageWithUser(QStringLiteral("a")), imei, QDateTime::currentDateTime());
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(modeOf(folder.backups()), 0700u);
        EXPECT_EQ(modeOf(path), 0600u);
    }
}
