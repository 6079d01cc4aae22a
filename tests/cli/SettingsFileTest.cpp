// SPDX-License-Identifier: GPL-3.0-or-later
// backup, restore and diff against simulated units on pseudo-terminals: the
// blocks a unit holds, the files the window reads and writes.
#include "CliRig.h"
#include "device/SettingsImage.h"
#include "sim/MemoryMap.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest makes a new fixture object for each test, so the tests share neither files nor
// memory. The units are locals of the test body and are gone before the folder is removed.
class SettingsFileTest : public ::testing::Test {
  protected:
    QString file(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    // Constant, because the tests compare against it after units have run with it. A test that
    // needs other contents changes a copy.
    const DeviceMemory initial = DeviceMemory::initialContents();
};

// A memory whose four blocks are nothing like the initial ones; the password stays.
DeviceMemory emptiedUnit() {
    DeviceMemory memory = DeviceMemory::initialContents();
    // One byte value fills all the blocks, so a block that a restore left out would still show
    // 0x5A and fail the comparison with the file.
    putSettingsBlocks(memory, QByteArray(Edition::czech().settingsFileSize(), '\x5A'));
    return memory;
}

} // namespace

TEST_F(SettingsFileTest, BackupRestoresOntoASecondUnitAndSharesTheWindowsFiles) {
    SimUnit first(folder.path(), QStringLiteral("first"));
    SimUnit second(folder.path(), QStringLiteral("second"));
    const DeviceMemory emptied = emptiedUnit();
    ASSERT_TRUE(first.start(&initial));
    ASSERT_TRUE(second.start(&emptied));
    // The second unit through the window's port map.
    mapPort(7, second.link());

    const QString backup = file(QStringLiteral("first.cfg"));
    const CliOutput saved =
        runCli({QStringLiteral("--port"), first.link(), QStringLiteral("backup"), backup});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.err.isEmpty()) << saved.err.toStdString();
    EXPECT_TRUE(first.writeRequests().isEmpty());

    // The window's reader takes the file, and it is the unit's blocks byte for byte.
    SettingsImage image(Edition::czech());
    // The file is checked twice: as the reader understands it, and as raw bytes on disk.
    ASSERT_EQ(image.readFile(backup), SettingsImage::ReadResult::read);
    EXPECT_EQ(image.bytes(), settingsBlocks(initial));
    EXPECT_EQ(readAll(backup), settingsBlocks(initial));

    const CliOutput restored = runCli(
        {QStringLiteral("--port"), QStringLiteral("com7"), QStringLiteral("restore"), backup});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    // stop() ends the unit and hands back its memory, which is why the unit has to be started
    // again for the second half.
    EXPECT_EQ(settingsBlocks(second.stop()), settingsBlocks(initial));

    // A file the window saved (its writer, from pages that changed the
    // unit's settings) goes into a unit and comes back byte for byte.
    image.configuration.setText(ConfigurationBlock::userName, QStringLiteral("Kotelna Dvořák"),
                                CodePage::windows1250);
    // The image still holds the first unit's blocks from readFile, so the file written below
    // differs from the backup only by these edits.
    image.numberList.setNumber(99, QStringLiteral("+420777888999"), CodePage::windows1250);
    image.numberList.setFlags(99, NumberFlag::output2 | NumberFlag::infoSms);
    image.weekProgram.setTime(2, 4, 18, 45);
    const QString windowFile = file(QStringLiteral("window.cfg"));
    ASSERT_TRUE(image.writeFile(windowFile));
    // Started from the emptied memory again, so nothing of the first restore can pass for the
    // second. The port map is not renewed: com7 has to lead to the restarted unit as well.
    ASSERT_TRUE(second.start(&emptied));
    ASSERT_EQ(runCli({QStringLiteral("--port"), QStringLiteral("com7"), QStringLiteral("restore"),
                      windowFile})
                  .exitCode,
              0);
    const QString again = file(QStringLiteral("again.cfg"));
    ASSERT_EQ(
        runCli({QStringLiteral("--port"), second.link(), QStringLiteral("backup"), again}).exitCode,
        0);
    EXPECT_EQ(readAll(again), readAll(windowFile));
    // The memory is compared too, not only the new backup, so a restore and a backup that were
    // wrong in the same way could not cancel out.
    EXPECT_EQ(settingsBlocks(second.stop()), readAll(windowFile));
}

TEST_F(SettingsFileTest, DiffAndDryRunNameExactlyTheChangedFieldsAndWriteNothing) {
    const QString saved = file(QStringLiteral("saved.cfg"));
    ASSERT_TRUE(writeAll(saved, settingsBlocks(initial)));
    // One change for each kind of entry: a configuration text, a number, a flag, a time and a
    // server text. Each must give exactly one line below.
    DeviceMemory changed = initial;
    putText(changed, MemoryMap::configuration, "Chata U Lesa");
    putText(changed, MemoryMap::numberList + 1 * MemoryMap::numberSlotSize, "+420731554211");
    // Info sms is 0x04 and is set on both sides. Only out1, 0x01, differs, so the diff names that
    // flag and not the whole byte.
    const uint8_t fifthFlags = 0x05; // out1 added to info sms
    changed.write(MemoryMap::numberFlags + 4, &fifthFlags, 1);
    const uint8_t thursdayAEndHour = 9;
    // Days count from Monday as 0, so 3 is Thursday, and the offset 7 passes one row of seven
    // days. Only the hour changes: 08:00 becomes 09:00.
    changed.write(MemoryMap::weekProgram + 7 + 3, &thursdayAEndHour, 1);
    putText(changed, MemoryMap::serverBlock, "356938035643810");
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start(&changed));

    // The lists are compared whole, so the order counts and an additional line would fail. The
    // unit's value comes first, then the file's.
    const QStringList expected = {
        QStringLiteral("user name: unit Chata U Lesa, file Zahradní chatka Nováků"),
        QStringLiteral("number 2: unit +420731554211, file +420731554210"),
        QStringLiteral("number 5, out1: unit 1, file 0"),
        QStringLiteral("week program, Thursday A end: unit 09:00, file 08:00"),
        QStringLiteral("internet, User ID: unit 356938035643810, file 356938035643809"),
    };
    const CliOutput diff =
        runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("diff"), saved});
    // Exit code 1 says that differences were found, whereas the dry run below ends with 0 for the
    // same differences.
    ASSERT_EQ(diff.exitCode, 1) << diff.err.toStdString();
    EXPECT_EQ(diff.out.split(u'\n', Qt::SkipEmptyParts), expected);

    const CliOutput dryRun =
        runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("--dry-run"),
                QStringLiteral("restore"), saved});
    ASSERT_EQ(dryRun.exitCode, 0) << dryRun.err.toStdString();
    EXPECT_EQ(dryRun.out, diff.out);
    EXPECT_FALSE(unit.requests().isEmpty());
    // The log covers both commands, so this holds for the diff as well as for the dry run.
    EXPECT_EQ(unit.writeRequests(), QStringList());
    EXPECT_EQ(settingsBlocks(unit.stop()), settingsBlocks(changed));
}
