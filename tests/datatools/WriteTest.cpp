// SPDX-License-Identifier: GPL-3.0-or-later
// Writes to the unit through the real window: the question before a write
// has a way out, only what changed goes out and is read back, a unit that
// changed behind the page stops the write, an interrupted write is named and
// can be put back, and a backup can be written to the unit after its
// comparison.
#include "DataToolsFixture.h"

#include "device/NumberListBlock.h"
#include "platform/Settings.h"
#include "registry/PendingJournal.h"
#include "registry/UnitRegistry.h"
#include "shell/MessageArea.h"
#include "sim/RequestRule.h"
#include "texts/ToolTexts.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {

constexpr uint32_t listAddress = NumberListBlock::address;

const QString written = QStringLiteral("data uložena");

// The simulated unit's record in the registry, known by its IMEI; its id, 0
// when the registry refused it.
qint64 addSimulatedUnit(UnitRegistry& registry) {
    UnitRegistry::Unit chata;
    chata.name = QStringLiteral("Chata Novák");
    chata.imei = QString::fromStdString(DeviceTexts{}.imei);
    return registry.addUnit(chata).ok() ? chata.id : 0;
}

class Writes : public DataToolsFixture {
  protected:
    // The unit on the path, without the backup question.
    void openWithoutQuestion(UnitPath path = UnitPath::serial) {
        setSetting(QStringLiteral("backup/askBeforeWrite"), false);
        openOn(path);
    }
    // The number into slot (from 0) as the user types it: select, type, "--->".
    void putNumber(int slot, const QString& number) {
        auto* list = control<QListView>(configurationPage(), 1027);
        list->setCurrentIndex(list->model()->index(slot, 0));
        control<QLineEdit>(configurationPage(), 1031)->setText(number);
        press(configurationPage(), 1029);
    }
    std::vector<SeenRequest> memoryRequests() const {
        std::vector<SeenRequest> memory;
        for (const SeenRequest& request : unit().requests())
            if (request.header.kind == 1) memory.push_back(request);
        return memory;
    }
    QString message() const { return window->messageArea()->text(); }
    // "ulož čísla" with the backup first; the user cancels once the write
    // reaches the list's ninth chunk, whatever the machine's speed, and then
    // puts back what was there. False when the write was never cancelled.
    bool cancelWholeListThenPutBack() {
        std::atomic<bool> cancelled{false};
        MainWindow* shown = window.get();
        sim->device.setObserver([&](const SeenRequest& request) {
            if (request.header.command != 'w' || request.header.address != listAddress + 1024 ||
                cancelled.exchange(true))
                return;
            QMetaObject::invokeMethod(
                shown, [shown] { shown->link().cancelTransfer(); }, Qt::QueuedConnection);
        });
        answers.offerAnswers = {0, 1}; // back up and write; then put back
        press(configurationPage(), 1037);
        sim->device.setObserver({});
        return cancelled;
    }
};

class StoredOtherwise : public Writes, public ::testing::WithParamInterface<UnitPath> {};

// The unit acknowledges the list's first chunk but stores slot 2 with another
// first character: the read-back names the slot and what the unit holds.
TEST_P(StoredOtherwise, TheReadBackNamesThePlaceThatDiffers) {
    openWithoutQuestion(GetParam());
    RequestRule firstChunk;
    firstChunk.kind = 1;
    firstChunk.command = 'w';
    firstChunk.from = firstChunk.to = listAddress;
    unit().storeOther(firstChunk, StoreChange{16, '9'});
    putNumber(1, QStringLiteral("+420603555111"));
    answers.offerAnswers.push_back(-1); // the dialog about the write: closed

    press(configurationPage(), 1037);

    const QString expected =
        QStringLiteral("Jednotka neobsahuje, co bylo odesláno: blok „seznam čísel“, číslo 2: "
                       "jednotka 9420603555111, stránka +420603555111.");
    ASSERT_EQ(answers.offers.size(), 1u);
    EXPECT_TRUE(answers.offers[0].question.startsWith(expected))
        << answers.offers[0].question.toStdString();
    EXPECT_EQ(answers.offers[0].answers, QStringList{QStringLiteral("Zapsat znovu")});
    EXPECT_TRUE(message().startsWith(expected)) << message().toStdString();
    EXPECT_FALSE(statusHistory.contains(written));
    EXPECT_TRUE(window->configurationPage()->isModified());
}

INSTANTIATE_TEST_SUITE_P(Paths, StoredOtherwise,
                         ::testing::Values(UnitPath::serial, UnitPath::relay),
                         [](const auto& info) {
                             return info.param == UnitPath::serial ? "serial" : "relay";
                         });

// Cancel, Esc or closing the question before a write (all answer -1) write
// nothing; so does the refused backup.
TEST_F(Writes, TheQuestionBeforeAWriteHasAWayOutThatSendsNothing) {
    openOn(UnitPath::serial);
    for (int button : {1026, 1037}) {
        unit().clearRequests();
        answers.offerAnswers.push_back(-1);
        press(configurationPage(), button);
        EXPECT_EQ(writesSeen(), 0u) << button;
        EXPECT_EQ(status(), QStringLiteral("Zápis byl zrušen dřív, než se cokoli zapsalo."))
            << button;
        EXPECT_TRUE(backups().isEmpty()) << button;
    }
    ASSERT_EQ(answers.offers.size(), 2u);
    EXPECT_EQ(answers.offers[1].answers, (QStringList{QStringLiteral("Zálohovat a zapsat"),
                                                      QStringLiteral("Zapsat bez zálohy")}));
}

// After the list was read, one changed number is one chunk: the unit is
// asked whether it still holds it, then it is written and read back.
TEST_F(Writes, OneChangedNumberWritesItsChunkAndReadsOnlyThatBack) {
    openWithoutQuestion();
    press(configurationPage(), 1036);
    ASSERT_TRUE(statusShows(QStringLiteral("data načtena "))) << status().toStdString();
    unit().clearRequests();

    putNumber(100, QStringLiteral("+420603555111"));
    press(configurationPage(), 1037);

    ASSERT_TRUE(statusShows(written)) << status().toStdString();
    // Slot 100 lies at bytes 1600 to 1615: the chunk from 1536.
    const auto seen = memoryRequests();
    ASSERT_FALSE(seen.empty());
    std::size_t writes = 0;
    for (const SeenRequest& request : seen) {
        EXPECT_EQ(request.header.address, listAddress + 1536) << request.header.command;
        EXPECT_EQ(request.header.length, 128u);
        writes += request.header.command == 'w';
    }
    // Retries of a slow machine may repeat a request, never add another chunk.
    EXPECT_EQ(writes, 1u);
    EXPECT_EQ(seen.front().header.command, 'r');
    EXPECT_EQ(seen.back().header.command, 'r');
    const std::vector<uint8_t> slot = unit().peek(listAddress + 1600, 14);
    EXPECT_EQ(std::string(slot.begin(), slot.end()), std::string("+420603555111\0", 14));
    EXPECT_TRUE(message().contains(QStringLiteral("uloženo a ověřeno"))) << message().toStdString();
}

// Another tool changed the slot after the page read it: nothing is written,
// and the message names the slot.
TEST_F(Writes, AUnitChangedBehindThePageStopsTheWriteBeforeTheChangedChunk) {
    openWithoutQuestion();
    press(configurationPage(), 1036);
    ASSERT_TRUE(statusShows(QStringLiteral("data načtena "))) << status().toStdString();
    pokeText(listAddress + 16 * 100, "+420777000111");
    unit().clearRequests();

    putNumber(100, QStringLiteral("+420603555111"));
    press(configurationPage(), 1037);

    EXPECT_EQ(writesSeen(), 0u);
    const std::vector<uint8_t> slot = unit().peek(listAddress + 1600, 14);
    EXPECT_EQ(std::string(slot.begin(), slot.end()), std::string("+420777000111\0", 14));
    EXPECT_TRUE(message().startsWith(QStringLiteral("Jednotka se od načtení změnila (blok "
                                                    "„seznam čísel“, číslo 101: jednotka "
                                                    "+420777000111")))
        << message().toStdString();
    EXPECT_TRUE(window->configurationPage()->isModified());
}

// The user stops the write of the whole list part-way; the dialog names the
// block and the bytes that went out, and "put back" writes the backup taken
// before the write: the unit is then byte for byte what it was.
TEST_F(Writes, PutBackAfterACancelledWriteLeavesTheUnitAsItWas) {
    openOn(UnitPath::serial);
    poke(listAddress, std::vector<uint8_t>(NumberListBlock::size, 0x5A));
    const QByteArray before = unitBlocks(Edition::czech());
    ASSERT_TRUE(cancelWholeListThenPutBack());
    ASSERT_EQ(answers.offers.size(), 2u);
    const TestHost::Offer& dialog = answers.offers[1];
    EXPECT_TRUE(dialog.question.startsWith(
        QStringLiteral("Zápis nebyl dokončen: z bloku „seznam čísel“ se do jednotky dostalo ")))
        << dialog.question.toStdString();
    EXPECT_TRUE(dialog.question.contains(QStringLiteral("Příčina: zápis byl zrušen.")));
    EXPECT_EQ(dialog.answers,
              (QStringList{QStringLiteral("Zapsat znovu"), QStringLiteral("Vrátit původní")}));
    EXPECT_EQ(unitBlocks(Edition::czech()), before);
    EXPECT_TRUE(message().contains(QStringLiteral("seznam čísel: původní obsah vrácen a ověřen")))
        << message().toStdString();
    EXPECT_EQ(backups().size(), 1);
}

// Each outcome of a write enters the unit registry's journal under the unit:
// the write the user stopped, as interrupted, then the "put back" that
// followed, verified. The unit then holds the backup taken before the write
// again, and the units list says it matches.
TEST_F(Writes, EveryOutcomeOfAWriteAndItsPutBackIsInTheJournal) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString file = data.filePath(QStringLiteral("units.sqlite"));
    qint64 unitId = 0;
    {
        UnitRegistry registry;
        ASSERT_TRUE(registry.open(file).ok());
        unitId = addSimulatedUnit(registry);
        ASSERT_NE(unitId, 0);
    }
    setSetting(QStringLiteral("registry/url"), file);
    openOn(UnitPath::serial);
    poke(listAddress, std::vector<uint8_t>(NumberListBlock::size, 0x5A));
    ASSERT_TRUE(cancelWholeListThenPutBack());
    ASSERT_EQ(answers.offers.size(), 2u);

    UnitRegistry registry;
    ASSERT_TRUE(registry.open(file).ok());
    std::vector<UnitRegistry::JournalEntry> entries;
    ASSERT_TRUE(registry.journal(unitId, entries).ok());
    ASSERT_EQ(entries.size(), 2u); // newest first
    const QString list = UnitRegistry::blockKey(UnitBlocks::Block::numberList);
    EXPECT_TRUE(entries[1].interrupted);
    EXPECT_FALSE(entries[1].verified);
    EXPECT_GT(entries[1].bytesWritten, 0);
    EXPECT_EQ(entries[1].blocks, QStringList{list});
    EXPECT_FALSE(entries[0].interrupted);
    EXPECT_TRUE(entries[0].verified);
    EXPECT_EQ(entries[0].blocks, QStringList{list});
    std::vector<UnitRegistry::UnitSummary> summaries;
    ASSERT_TRUE(registry.findUnitSummaries(QString(), summaries).ok());
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].matched, std::optional<bool>(true));
    EXPECT_FALSE(message().contains(
        toolText(Edition::czech(), ToolText::unitsWriteNotRecorded).section(u':', 0, 0)))
        << message().toStdString();
}

// A write while the registry's server is away: the write stands, its journal
// entry waits in the data folder, the message says where and that units sync
// enters it; the sync then enters it once, however often it runs.
TEST_F(Writes, AWriteTheRegistryCouldNotTakeWaitsForTheSync) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    setSetting(QStringLiteral("registry/url"),
               QStringLiteral("postgresql://velaconf@/gone?host=") + data.filePath("no-server"));
    openOn(UnitPath::serial);
    putNumber(4, QStringLiteral("+420603555111"));
    answers.offerAnswers = {1}; // the question reads the IMEI; write without a backup
    press(configurationPage(), 1037);
    ASSERT_TRUE(statusShows(written)) << status().toStdString();
    const QString notEntered =
        toolText(Edition::czech(), ToolText::unitsWriteNotRecorded).section(u':', 0, 0);
    EXPECT_TRUE(message().contains(notEntered)) << message().toStdString();
    EXPECT_TRUE(message().contains(QLatin1String("units sync"))) << message().toStdString();

    const PendingJournal pending(AppSettings::dataFolder());
    const QStringList kept = QDir(pending.folder()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1) << pending.folder().toStdString();
    EXPECT_TRUE(message().contains(kept[0])) << message().toStdString();
    UnitRegistry registry;
    ASSERT_TRUE(registry.open(data.filePath(QStringLiteral("units.sqlite"))).ok());
    const qint64 chataId = addSimulatedUnit(registry);
    ASSERT_NE(chataId, 0);
    for (int sync = 0; sync < 2; ++sync) {
        PendingJournal::Result result;
        ASSERT_TRUE(pending.enter(registry, result).ok());
        EXPECT_EQ(result.entered, sync == 0 ? 1 : 0) << sync;
    }
    std::vector<UnitRegistry::JournalEntry> entries;
    ASSERT_TRUE(registry.journal(chataId, entries).ok());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].verified);
    EXPECT_EQ(entries[0].blocks,
              QStringList{UnitRegistry::blockKey(UnitBlocks::Block::numberList)});
    EXPECT_GT(entries[0].bytesWritten, 0);
}

// A write through the server with no question before it reads no IMEI: the
// journal enters it under the unit whose IMEI was read through the same route
// earlier in this run, and under no unit when none was.
class ServerWrite : public Writes, public ::testing::WithParamInterface<bool> {};

TEST_P(ServerWrite, IsEnteredUnderTheImeiReadEarlierOnTheRoute) {
    const bool imeiReadBefore = GetParam();
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString file = data.filePath(QStringLiteral("units.sqlite"));
    UnitRegistry registry;
    ASSERT_TRUE(registry.open(file).ok());
    const qint64 chataId = addSimulatedUnit(registry);
    ASSERT_NE(chataId, 0);
    setSetting(QStringLiteral("registry/url"), file);
    openWithoutQuestion(UnitPath::relay);
    if (imeiReadBefore) {
        press(configurationPage(), 1002);
        ASSERT_TRUE(Wait::forMs(
            [&] { return !control<QLineEdit>(configurationPage(), 1003)->text().isEmpty(); },
            conditionBound));
    }
    putNumber(4, QStringLiteral("+420603555111"));
    press(configurationPage(), 1037);
    ASSERT_TRUE(Wait::forMs([&] { return message().contains(QStringLiteral("uloženo a ověřeno")); },
                            conditionBound))
        << message().toStdString();
    std::vector<UnitRegistry::JournalEntry> entries;
    ASSERT_TRUE(registry.journal(chataId, entries).ok());
    EXPECT_EQ(entries.size(), imeiReadBefore ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Imei, ServerWrite, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "readBefore" : "neverRead"; });

// "Obnovit ze zálohy" to the unit: the comparison first, then the checked
// write of what differs.
TEST_F(Writes, ABackupWrittenToTheUnitAfterItsComparison) {
    openOn(UnitPath::serial);
    trigger("backUpUnit");
    ASSERT_TRUE(statusStartsWith(QStringLiteral("Záloha uložena"))) << status().toStdString();
    const QByteArray backedUp = unitBlocks(Edition::czech());
    pokeText(listAddress + 16 * 7, "+420111222333");
    unit().clearRequests();
    answers.rowAnswers.push_back(0);
    answers.offerAnswers = {1, 0}; // to the unit; write after the comparison

    trigger("restoreFromBackup");

    ASSERT_EQ(answers.offers.size(), 2u);
    EXPECT_TRUE(
        answers.offers[1].details.contains(QStringLiteral("číslo 8: jednotka +420111222333")))
        << answers.offers[1].details.toStdString();
    EXPECT_EQ(unitBlocks(Edition::czech()), backedUp);
    // The one chunk that differs went out, nothing else.
    std::size_t writes = 0;
    for (const SeenRequest& request : memoryRequests())
        if (request.header.command == 'w') {
            ++writes;
            EXPECT_EQ(request.header.address, listAddress) << request.header.address;
        }
    EXPECT_EQ(writes, 1u);
    EXPECT_TRUE(message().startsWith(QStringLiteral("Záloha "))) << message().toStdString();
}

} // namespace
