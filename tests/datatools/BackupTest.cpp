// SPDX-License-Identifier: GPL-3.0-or-later
// Backups of the unit from the menu, and the backup offered before a write.
#include "DataToolsFixture.h"

#include "device/BackupStore.h"
#include "device/ConfigurationBlock.h"
#include "device/NumberListBlock.h"
#include "device/ServerBlock.h"
#include "device/SettingsImage.h"
#include "device/WeekProgramBlock.h"
#include "pages/ConfigurationPage.h"
#include "platform/Settings.h"
#include "registry/PendingJournal.h"
#include "registry/UnitRegistry.h"
#include "shell/MessageArea.h"
#include "sim/Faults.h"
#include "texts/ToolTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <ostream>

namespace {

const QString imei = QString::fromStdString(DeviceTexts{}.imei);
const QString saved = QStringLiteral("Záloha uložena: ");

struct BackupCase {
    const char* name;
    const Edition& (*edition)();
    UnitPath path;
};
void PrintTo(const BackupCase& c, std::ostream* out) {
    *out << c.name;
}

class UnitBackup : public DataToolsFixture, public ::testing::WithParamInterface<BackupCase> {};

// The file is the unit's four blocks at the edition's size, named by the
// unit's IMEI; the pages show what they showed before.
TEST_P(UnitBackup, HoldsExactlyTheUnitsFourBlocksAndLeavesThePages) {
    const Edition& chosen = GetParam().edition();
    openOn(GetParam().path, chosen);
    pokeText(0x400, "Z\xE1vlaha \xE8.2"); // "Závlaha č.2" in the Czech code page
    pokeText(0x800 + 16 * 100, "+420603555111");
    pokeText(0xA000, "ID-zalohy");
    const QStringList pages = pagesState();

    trigger("backUpUnit");
    const QString prefix =
        chosen.language == Edition::Language::czech ? saved : QStringLiteral("Backup saved: ");
    ASSERT_TRUE(statusStartsWith(prefix)) << status().toStdString();

    const QStringList files = backups();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("backup-") + imei + u'-'))
        << files[0].toStdString();
    const QString path = backupFolder() + files[0];
    EXPECT_EQ(status(), prefix + path);
    const QByteArray bytes = fileBytes(path);
    EXPECT_EQ(static_cast<std::size_t>(bytes.size()), SettingsImage::sizeFor(chosen));
    EXPECT_EQ(bytes, unitBlocks(chosen));
    EXPECT_EQ(changedLines(pages, pagesState()), "");
    EXPECT_EQ(writesSeen(), 0u);
    EXPECT_EQ(window->link().imeiText(), imei);
}

INSTANTIATE_TEST_SUITE_P(
    EditionsAndPaths, UnitBackup,
    ::testing::Values(BackupCase{"czechSerial", &Edition::czech, UnitPath::serial},
                      BackupCase{"englishSerial", &Edition::english, UnitPath::serial},
                      BackupCase{"czechRelay", &Edition::czech, UnitPath::relay},
                      BackupCase{"englishRelay", &Edition::english, UnitPath::relay}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A read that fails ------------------------------------------------------

// Reads of the chunks from one address to another, whenever they come and
// however often they are sent.
RequestRule readsAt(uint32_t from, uint32_t to) {
    RequestRule rule;
    rule.kind = RequestKind::memory;
    rule.command = 'r';
    rule.from = from;
    rule.to = to;
    return rule;
}
RequestRule readAt(uint32_t address) {
    return readsAt(address, address);
}

struct FailureCase {
    const char* name;
    uint32_t chunk;     // the address of the chunk read
    uint32_t lastChunk; // refused: the chunks up to here too (the block's status
                        // is its last reply's, as a unit whose password
                        // changed during the read refuses the rest)
    bool lineDies;      // the line goes dead after the reply to chunk instead
    const char* reason;
};
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedBackup : public DataToolsFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedBackup, WritesNoFileAndNamesTheBlock) {
    const FailureCase& c = GetParam();
    if (c.lineDies) {
        // A dead line is given up after the sends of a chunk have all gone
        // unanswered: quickly, with short reply waits. The port is chosen
        // rather than searched for, as the search asks a port once and a
        // slow machine may answer later than the short wait.
        using Ms = std::chrono::milliseconds;
        timing = Timing::scaled(Ms{150}, Ms{1000}, Ms{20}, Ms{1000});
        simulateDevice(3);
        openWindow();
        choosePort(2);
        ASSERT_TRUE(portFound());
        Faults faults;
        faults.hangUpAfterReplyTo = readAt(c.chunk);
        sim->device.setFaults(faults);
    } else {
        openOn(UnitPath::serial);
        unit().refuse(readsAt(c.chunk, c.lastChunk));
    }
    const QStringList pages = pagesState();

    trigger("backUpUnit");
    const QString expected = QStringLiteral("Záloha nevznikla: ") + QString::fromUtf8(c.reason);
    EXPECT_TRUE(statusShows(expected)) << status().toStdString();
    EXPECT_FALSE(QDir(backupFolder()).exists() && !backups().isEmpty())
        << backups().join(u' ').toStdString();
    EXPECT_EQ(changedLines(pages, pagesState()), "");
}

// The eleventh of the number list's 256-byte chunks, and its last.
constexpr uint32_t numberChunk = NumberListBlock::address + 10 * 256;
constexpr uint32_t lastNumberChunk = NumberListBlock::address + NumberListBlock::size - 256;
constexpr uint32_t configuration = ConfigurationBlock::address, server = ServerBlock::address,
                   weekProgram = WeekProgramBlock::address;

INSTANTIATE_TEST_SUITE_P(
    Blocks, FailedBackup,
    ::testing::Values(FailureCase{"configurationRefused", configuration, configuration, false,
                                  "jednotka odmítla čtení bloku „konfigurace“ (nesprávné heslo)"},
                      FailureCase{"numberListRefused", numberChunk, lastNumberChunk, false,
                                  "jednotka odmítla čtení bloku „seznam čísel“ (nesprávné heslo)"},
                      FailureCase{"serverBlockRefused", server, server, false,
                                  "jednotka odmítla čtení bloku „internet“ (nesprávné heslo)"},
                      FailureCase{
                          "weekProgramRefused", weekProgram, weekProgram, false,
                          "jednotka odmítla čtení bloku „týdenní program“ (nesprávné heslo)"},
                      FailureCase{"lineDeadInTheNumberList", numberChunk, numberChunk, true,
                                  "blok „seznam čísel“ se nepodařilo přečíst"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The backup before a write ----------------------------------------------

enum class Earlier { none, recent, old, otherUnit, unknownUnit };

struct WriteCase {
    const char* name;
    int button;       // 1026 save data, 1037 save numbers
    bool askSetting;  // backup/askBeforeWrite
    Earlier earlier;  // a backup made before
    bool unitHasImei; // the unit answers its IMEI
    int answer;       // the user's answer: 0 back up and write, 1 write without, -2 the default
    bool asked;
    bool backedUp;
};
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class BackupBeforeWrite : public DataToolsFixture,
                          public ::testing::WithParamInterface<WriteCase> {};

TEST_P(BackupBeforeWrite, IsOfferedWhenNoRecentBackupOfTheUnitExists) {
    const WriteCase& c = GetParam();
    if (!c.askSetting) setSetting(QStringLiteral("backup/askBeforeWrite"), false);
    openOn(UnitPath::serial);
    if (!c.unitHasImei) {
        DeviceTexts texts;
        texts.imei.clear();
        unit().setTexts(texts);
    }
    const BackupStore store(programFolder);
    const QDateTime now = QDateTime::currentDateTime();
    const auto earlierImage = std::make_unique<SettingsImage>(Edition::czech());
    switch (c.earlier) {
    case Earlier::none:
        break;
    case Earlier::recent:
        ASSERT_FALSE(store.write(*earlierImage, imei, now.addSecs(-50 * 60)).isEmpty());
        break;
    case Earlier::old:
        ASSERT_FALSE(store.write(*earlierImage, imei, now.addSecs(-61 * 60)).isEmpty());
        break;
    case Earlier::otherUnit:
        ASSERT_FALSE(store.write(*earlierImage, QStringLiteral("490154203237518"), now).isEmpty());
        break;
    case Earlier::unknownUnit:
        ASSERT_FALSE(store.write(*earlierImage, QString(), now).isEmpty());
        break;
    }
    const QStringList before = backups();
    if (c.answer >= 0) answers.offerAnswers.push_back(c.answer);

    // Whether the backup was on disk when the first write frame reached the unit.
    std::atomic<bool> writeSeen{false}, backupOnDiskAtFirstWrite{false};
    const QString folder = backupFolder();
    const auto backupCount = before.size();
    sim->device.setObserver([&](const SeenRequest& request) {
        if (request.header.command != 'w' || writeSeen.exchange(true)) return;
        backupOnDiskAtFirstWrite = QDir(folder).entryList(QDir::Files).size() > backupCount;
    });
    const QByteArray unitBeforeWrite = unitBlocks(Edition::czech());

    press(configurationPage(), c.button);
    EXPECT_TRUE(statusShows(QStringLiteral("data uložena"))) << status().toStdString();
    sim->device.setObserver({});
    EXPECT_TRUE(writeSeen);

    ASSERT_EQ(answers.offers.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        const TestHost::Offer& q = answers.offers[0];
        EXPECT_EQ(q.answers, (QStringList{QStringLiteral("Zálohovat a zapsat"),
                                          QStringLiteral("Zapsat bez zálohy")}));
        EXPECT_EQ(q.defaultAnswer, 0);
        EXPECT_EQ(q.question,
                  c.unitHasImei
                      ? QStringLiteral("Jednotka %1 nemá zálohu z poslední hodiny. Zálohovat ji "
                                       "před zápisem?")
                            .arg(imei)
                      : QStringLiteral("IMEI jednotky se nepodařilo přečíst. Zálohovat jednotku "
                                       "před zápisem?"));
    }
    const QStringList after = backups();
    ASSERT_EQ(after.size(), before.size() + (c.backedUp ? 1 : 0));
    if (c.backedUp) {
        EXPECT_TRUE(backupOnDiskAtFirstWrite);
        QString made;
        for (const QString& name : after)
            if (!before.contains(name)) made = name;
        EXPECT_EQ(fileBytes(folder + made), unitBeforeWrite);
        EXPECT_TRUE(made.startsWith(QStringLiteral("backup-") +
                                    (c.unitHasImei ? imei : QStringLiteral("unknown"))));
    }
    if (!c.askSetting) {
        // Not even the IMEI is read: the first request is the write.
        ASSERT_FALSE(unit().requests().empty());
        EXPECT_EQ(unit().requests().front().header.command, 'w');
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackupBeforeWrite,
    ::testing::Values(
        WriteCase{"firstWriteOfDataDefaultBackUp", 1026, true, Earlier::none, true, -2, true, true},
        WriteCase{"firstWriteOfNumbersWithoutBackup", 1037, true, Earlier::none, true, 1, true,
                  false},
        WriteCase{"recentBackupOfThisUnit", 1037, true, Earlier::recent, true, -2, false, false},
        WriteCase{"backupOlderThanAnHour", 1026, true, Earlier::old, true, 0, true, true},
        WriteCase{"recentBackupOfAnotherUnit", 1037, true, Earlier::otherUnit, true, 0, true, true},
        WriteCase{"unitWithoutImeiAlwaysAsks", 1026, true, Earlier::unknownUnit, false, 0, true,
                  true},
        WriteCase{"settingOff", 1026, false, Earlier::none, true, -2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// After a backup from the first write, the second write of the same unit
// does not ask again.
TEST_F(DataToolsFixture, OneBackupAnHourPerUnit) {
    openOn(UnitPath::serial);
    press(configurationPage(), 1026);
    ASSERT_TRUE(statusShows(QStringLiteral("data uložena"))) << status().toStdString();
    press(configurationPage(), 1037);
    ASSERT_TRUE(statusShows(QStringLiteral("data uložena"))) << status().toStdString();
    EXPECT_EQ(answers.offers.size(), 1u);
    EXPECT_EQ(backups().size(), 1);
}

// A backup wanted but not made stops the write.
TEST_F(DataToolsFixture, AFailedBackupStopsTheWrite) {
    openOn(UnitPath::serial);
    unit().refuse(readAt(ConfigurationBlock::address));
    press(configurationPage(), 1037);
    EXPECT_TRUE(statusShows(QStringLiteral("Záloha nevznikla: jednotka odmítla čtení bloku "
                                           "„konfigurace“ (nesprávné heslo). Do jednotky se nic "
                                           "nezapsalo.")))
        << status().toStdString();
    EXPECT_EQ(answers.offers.size(), 1u);
    EXPECT_EQ(writesSeen(), 0u);
    EXPECT_TRUE(backups().isEmpty());
}

} // namespace

namespace {

// The page asks its host before each write of the configuration or the
// number list, and writes nothing when the host says no; reads do not ask.
TEST(PageWrites, StartOnlyWhenTheHostLetsThem) {
    SimPort unit(3);
    TestHost host;
    ASSERT_TRUE(unit.started());
    ASSERT_EQ(unit.open(host.link()), 0);
    ConfigurationPage page(host);
    const auto press = [&](int number) {
        page.findChild<QPushButton*>(QString::number(number))->click();
    };
    for (int button : {1026, 1037}) {
        unit.model.clearRequests();
        host.unitWritesPrepared = 0;
        host.unitWriteAnswers = {false};
        press(button);
        EXPECT_EQ(host.unitWritesPrepared, 1) << button;
        EXPECT_EQ(unit.model.requestCount(), 0u) << button;

        host.unitWriteAnswers = {true};
        press(button);
        EXPECT_EQ(host.unitWritesPrepared, 2) << button;
        EXPECT_EQ(host.status, QStringLiteral("data uložena")) << button;
    }
    host.unitWritesPrepared = 0;
    for (int button : {1025, 1036})
        press(button);
    EXPECT_EQ(host.unitWritesPrepared, 0);
}

} // namespace

// ---- Backups recorded in the unit registry ----------------------------------

namespace {

enum class Registry {
    knowsUnit,
    knowsOtherUnit,
    refusesToOpen,
    embeddedKnowsUnit,
    embeddedNotMade
};
struct RegistryCase {
    const char* name;
    Registry registry;
};
void PrintTo(const RegistryCase& c, std::ostream* out) {
    *out << c.name;
}

class BackupInRegistry : public DataToolsFixture,
                         public ::testing::WithParamInterface<RegistryCase> {
  protected:
    QTemporaryDir data_;
};

// The backup before a write and the backup from the menu both land in the
// registry under the unit of their IMEI, and nowhere else; a registry that
// fails leaves the files in place and says so in the message area.
TEST_P(BackupInRegistry, FileFirstThenTheRegistry) {
    const RegistryCase& c = GetParam();
    ASSERT_TRUE(data_.isValid());
    const bool embedded =
        c.registry == Registry::embeddedKnowsUnit || c.registry == Registry::embeddedNotMade;
    const QString file =
        embedded ? RegistryLocation::defaultPath() : data_.filePath(QStringLiteral("units.sqlite"));
    ASSERT_FALSE(file.isEmpty());
    QString url = embedded ? QString() : file;
    if (c.registry == Registry::refusesToOpen)
        url = QStringLiteral("postgresql://tech:secret@db.example/fleet");
    qint64 unitId = 0;
    if (c.registry != Registry::refusesToOpen && c.registry != Registry::embeddedNotMade) {
        UnitRegistry registry;
        ASSERT_TRUE(registry.open(file).ok());
        UnitRegistry::Unit unit;
        unit.name = QStringLiteral("Chata Novák");
        unit.imei =
            c.registry == Registry::knowsOtherUnit ? QStringLiteral("490154203237518") : imei;
        ASSERT_TRUE(registry.addUnit(unit).ok());
        unitId = unit.id;
    }
    {
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("registry/url"), url);
    }
    openOn(UnitPath::serial);
    pokeText(0x800 + 16 * 100, "+420603555111");

    press(configurationPage(), 1026); // the question's default: back up, then write
    ASSERT_TRUE(statusShows(QStringLiteral("data uložena"))) << status().toStdString();
    ASSERT_EQ(backups().size(), 1);
    const QString beforeWrite = backupFolder() + backups()[0];
    const QString afterWrite = window->messageArea()->text();
    trigger("backUpUnit");
    ASSERT_TRUE(statusStartsWith(c.registry == Registry::refusesToOpen ? QStringLiteral("Záloha je")
                                                                       : saved))
        << status().toStdString();
    QStringList files = backups();
    ASSERT_EQ(files.size(), 2);
    files.removeAll(QFileInfo(beforeWrite).fileName());
    const QString byHand = backupFolder() + files[0];

    UnitRegistry registry;
    if (c.registry == Registry::refusesToOpen) {
        const QString why = registry.text(registry.open(url), Edition::czech());
        ASSERT_FALSE(why.isEmpty());
        const QString unrecorded =
            toolText(Edition::czech(), ToolText::unitsBackupNotRecorded).arg(byHand, why);
        EXPECT_EQ(status(), unrecorded);
        EXPECT_EQ(window->messageArea()->text(), unrecorded);
        // The write's outcome keeps it in view, and so does the journal's failure after it.
        EXPECT_TRUE(afterWrite.startsWith(
            toolText(Edition::czech(), ToolText::unitsBackupNotRecorded).arg(beforeWrite, why)))
            << afterWrite.toStdString();
        // ...followed by where the journal entry waits for units sync.
        const PendingJournal pending(AppSettings::dataFolder());
        const QStringList kept = QDir(pending.folder()).entryList(QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(afterWrite.endsWith(
            toolText(Edition::czech(), ToolText::unitsWriteNotRecorded).arg(why) + u'\n' +
            toolText(Edition::czech(), ToolText::cliJournalSyncLater)
                .arg(pending.folder() + kept[0])))
            << afterWrite.toStdString();
        return;
    }
    if (c.registry == Registry::embeddedNotMade) {
        // A backup does not make the embedded registry: only its files exist.
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(window->messageArea()->text().startsWith(saved));
        return;
    }
    ASSERT_TRUE(registry.open(file).ok());
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(registry.backups(unitId, list).ok());
    std::vector<UnitRegistry::NumberHolder> holders;
    ASSERT_TRUE(registry.whoHas(QStringLiteral("603555111"), holders).ok());
    std::vector<UnitRegistry::JournalEntry> entries;
    ASSERT_TRUE(registry.journal(0, entries).ok());
    std::vector<UnitRegistry::UnitSummary> summaries;
    ASSERT_TRUE(registry.findUnitSummaries(QString(), summaries).ok());
    ASSERT_EQ(summaries.size(), 1u);
    if (c.registry == Registry::knowsOtherUnit) {
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(holders.empty());
        EXPECT_TRUE(entries.empty());
        EXPECT_FALSE(summaries[0].matched.has_value());
        return;
    }
    // The write is in the journal under the unit, verified, with the
    // configuration block it wrote.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].unitId, unitId);
    EXPECT_TRUE(entries[0].verified);
    EXPECT_FALSE(entries[0].interrupted);
    EXPECT_EQ(entries[0].blocks,
              QStringList{UnitRegistry::blockKey(UnitBlocks::Block::configuration)});
    EXPECT_EQ(entries[0].writtenBy, UnitRegistry::currentUser());
    // The backup by hand came last: the unit matches it.
    EXPECT_EQ(summaries[0].matched, std::optional<bool>(true));
    ASSERT_EQ(list.size(), 2u);
    QList<UnitRegistry::BackupReason> reasons{list[0].reason, list[1].reason};
    EXPECT_TRUE(reasons.contains(UnitRegistry::BackupReason::beforeWrite));
    EXPECT_TRUE(reasons.contains(UnitRegistry::BackupReason::byHand));
    EXPECT_EQ(list[0].takenBy, UnitRegistry::currentUser());
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].unit.id, unitId);
    EXPECT_EQ(holders[0].slot, 100);
    // What the registry holds is what the file holds.
    std::optional<SettingsImage> stored;
    ASSERT_TRUE(registry.backupImage(list[0].id, stored).ok());
    ASSERT_TRUE(stored.has_value());
    SettingsImage fromFile(Edition::czech());
    ASSERT_EQ(fromFile.readFile(byHand), SettingsImage::ReadResult::read);
    EXPECT_EQ(stored->numberList.number(100, Edition::czech().codePage),
              fromFile.numberList.number(100, Edition::czech().codePage));
}

INSTANTIATE_TEST_SUITE_P(
    Registries, BackupInRegistry,
    ::testing::Values(RegistryCase{"knowsTheUnit", Registry::knowsUnit},
                      RegistryCase{"knowsAnotherUnit", Registry::knowsOtherUnit},
                      RegistryCase{"refusesToOpen", Registry::refusesToOpen},
                      RegistryCase{"embeddedKnowsTheUnit", Registry::embeddedKnowsUnit},
                      RegistryCase{"embeddedNotMadeYet", Registry::embeddedNotMade}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
