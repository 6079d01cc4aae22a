// SPDX-License-Identifier: GPL-3.0-or-later
// A backup loaded back into the pages: like reading a settings file, with
// nothing sent to the unit.
#include "DataToolsFixture.h"

#include "device/BackupStore.h"
#include "device/NumberListBlock.h"
#include "device/SettingsImage.h"
#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "pages/WeekProgramPage.h"
#include "registry/UnitRegistry.h"
#include "shell/MessageArea.h"
#include "shell/UnitOffer.h"
#include "shell/UnitsWindow.h"
#include "texts/ToolTexts.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace {

const QString restoredImei = QString::fromStdString(DeviceTexts{}.imei);
const QString otherImei = QStringLiteral("490154203237518");
const QString listed = QStringLiteral("yyyy-MM-dd HH:mm:ss");

class Restore : public DataToolsFixture {
  protected:
    // An image of the unit as it stands, with changes of the test's own.
    std::unique_ptr<SettingsImage> imageOfUnit(const std::function<void(SettingsImage&)>& change) {
        auto image = std::make_unique<SettingsImage>(Edition::czech());
        EXPECT_TRUE(image->take(unitBlocks(Edition::czech())));
        change(*image);
        return image;
    }
    QLineEdit* userName() const { return control<QLineEdit>(configurationPage(), 1015); }
    bool anyPageModified() const {
        return window->configurationPage()->isModified() || window->internetPage()->isModified() ||
               window->weekProgramPage()->isModified();
    }
};

TEST_F(Restore, LoadsTheChosenBackupIntoThePagesAndSendsNothing) {
    openOn(UnitPath::serial);
    const CodePage cz = Edition::czech().codePage;
    const auto older = imageOfUnit([&](SettingsImage& i) {
        i.configuration.setText(ConfigurationBlock::userName, QStringLiteral("Studna Řečany"), cz);
        i.numberList.setNumber(4, QStringLiteral("+420608000111"), cz);
        i.numberList.setFlags(4, NumberFlag::output2 | NumberFlag::programBOutput1);
        i.server.putUserId(QStringLiteral("ID-studna"), cz);
        i.weekProgram.setTime(1, 3, 7, 15);
    });
    const auto newer = imageOfUnit([&](SettingsImage& i) {
        i.configuration.setText(ConfigurationBlock::userName, QStringLiteral("Vrata"), cz);
    });
    const BackupStore store(programFolder);
    const QDateTime now = QDateTime::currentDateTime().addSecs(-10);
    const QString olderPath = store.write(*older, restoredImei, now.addSecs(-7200));
    const QString newerPath = store.write(*newer, otherImei, now);
    ASSERT_FALSE(olderPath.isEmpty());
    ASSERT_FALSE(newerPath.isEmpty());

    QTest::keyClicks(userName(), QStringLiteral(" upraveno"));
    ASSERT_TRUE(anyPageModified());
    answers.rowAnswers.push_back(1); // the list is newest first
    trigger("restoreFromBackup");

    ASSERT_EQ(answers.choices.size(), 1);
    const QList<QStringList> rows{
        {otherImei, now.toString(listed), QStringLiteral("35204")},
        {restoredImei, now.addSecs(-7200).toString(listed), QStringLiteral("35204")}};
    EXPECT_EQ(answers.choices[0], rows);
    EXPECT_EQ(status(), QStringLiteral("Načteno ze zálohy ") + olderPath);
    EXPECT_EQ(userName()->text(), QStringLiteral("Studna Řečany"));
    EXPECT_EQ(control<QLineEdit>(&internetPage(), 1022)->text(), QStringLiteral("ID-studna"));
    EXPECT_FALSE(anyPageModified());
    EXPECT_EQ(unit().requestCount(), 0u);

    // The pages hold exactly the backup: saved as a settings file, they give its bytes.
    const QString saved = programFolder + QStringLiteral("config/restored.cfg");
    answers.fileAnswers.push_back(saved);
    button(1015)->click();
    EXPECT_EQ(fileBytes(saved), fileBytes(olderPath));
    EXPECT_EQ(unit().requestCount(), 0u);
}

struct RefusedCase {
    const char* name;
    bool backupThere;
    qsizetype size; // of the backup file
    int row;        // the user's choice; -1 cancels
    const char* status;
    const char* message;
};
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RestoreRefused : public Restore, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RestoreRefused, LeavesThePagesAsTheyWere) {
    const RefusedCase& c = GetParam();
    openOn(UnitPath::serial);
    if (c.backupThere) {
        QDir().mkpath(backupFolder());
        const QString name = BackupStore::fileName(restoredImei, QDateTime::currentDateTime());
        ASSERT_TRUE(writeFileBytes(backupFolder() + name, QByteArray(c.size, '\x41')));
    }
    QTest::keyClicks(userName(), QStringLiteral("abc"));
    field(1001)->setText(QStringLiteral("before"));
    const QStringList pages = pagesState();
    answers.rowAnswers.push_back(c.row);

    trigger("restoreFromBackup");
    EXPECT_EQ(status().toStdString(), c.status);
    EXPECT_EQ(answers.messages.join(u'|').toStdString(), c.message);
    EXPECT_EQ(changedLines(pages, pagesState()), "");
    EXPECT_TRUE(window->configurationPage()->isModified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreRefused,
    ::testing::Values(RefusedCase{"noBackups", false, 0, 0, "before", "žádné zálohy"},
                      RefusedCase{"cancelled", true, 35204, -1, "before", ""},
                      RefusedCase{"ofTheEnglishEdition", true, 35202, 0, "chyba načtení nastavení",
                                  ""},
                      RefusedCase{"cutShort", true, 35000, 0, "chyba načtení nastavení", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ---- Backups of the unit registry, from the units window ---------------------

namespace {

class RegistryBackups : public DataToolsFixture {
  protected:
    void SetUp() override {
        DataToolsFixture::SetUp();
        ASSERT_TRUE(data_.isValid());
        file_ = data_.filePath(QStringLiteral("units.sqlite"));
        setSetting(QStringLiteral("registry/url"), file_);
    }
    qint64 addUnit(const QString& imei) {
        UnitRegistry registry;
        EXPECT_TRUE(registry.open(file_).ok());
        UnitRegistry::Unit unit;
        unit.name = QStringLiteral("Chata Novák");
        unit.imei = imei;
        EXPECT_TRUE(registry.addUnit(unit).ok());
        return unit.id;
    }
    // The units window as the menu opens it.
    UnitsWindow* openUnits() {
        trigger("units");
        return window->findChild<UnitsWindow*>();
    }
    static void choose(QTreeWidget* list, std::initializer_list<int> rows) {
        list->clearSelection();
        for (int row : rows)
            list->topLevelItem(row)->setSelected(true);
    }

    QTemporaryDir data_;
    QString file_;
};

// Two backups of the unit compared with each other, one of them with the
// unit, and the older one written back to the unit through the guarded
// restore: its comparison first, the checked write, the write in the journal.
TEST_F(RegistryBackups, ComparedWithEachOtherAndWithTheUnitAndRestored) {
    const qint64 unitId = addUnit(restoredImei);
    openOn(UnitPath::serial);
    trigger("backUpUnit");
    ASSERT_TRUE(statusStartsWith(QStringLiteral("Záloha uložena"))) << status().toStdString();
    const QByteArray first = unitBlocks(Edition::czech());
    pokeText(NumberListBlock::address + 16 * 7, "+420111222333");
    trigger("backUpUnit");
    ASSERT_TRUE(statusStartsWith(QStringLiteral("Záloha uložena"))) << status().toStdString();

    UnitsWindow* units = openUnits();
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->failureText(), QString());
    ASSERT_EQ(units->unitList()->topLevelItemCount(), 1);
    units->unitList()->setCurrentItem(units->unitList()->topLevelItem(0));
    QTreeWidget* backups = units->backupList();
    ASSERT_EQ(backups->topLevelItemCount(), 2);
    EXPECT_FALSE(units->compareBackupsButton()->isEnabled());

    // Both, newest first in the list: the comparison names the older first.
    choose(backups, {0, 1});
    ASSERT_TRUE(units->compareBackupsButton()->isEnabled());
    EXPECT_FALSE(units->restoreButton()->isEnabled());
    units->compareBackupsButton()->click();
    ASSERT_EQ(answers.lists.size(), 1u);
    EXPECT_TRUE(answers.lists[0].title.startsWith(QStringLiteral("Porovnání záloh: Chata Novák")))
        << answers.lists[0].title.toStdString();
    EXPECT_EQ(answers.lists[0].text,
              QStringLiteral("číslo 8: starší (prázdné), novější +420111222333\n"));
    EXPECT_EQ(writesSeen(), 0u);

    // The older one against the unit, which holds the newer.
    choose(backups, {1});
    unit().clearRequests();
    units->compareWithUnitButton()->click();
    ASSERT_EQ(answers.lists.size(), 2u);
    EXPECT_EQ(answers.lists[1].text,
              QStringLiteral("číslo 8: jednotka +420111222333, záloha (prázdné)\n"));
    EXPECT_EQ(writesSeen(), 0u);

    // The older one into a settings file: the format the window reads.
    const QString exported = data_.filePath(QStringLiteral("export.cfg"));
    answers.fileAnswers.push_back(exported);
    ASSERT_TRUE(units->exportButton()->isEnabled());
    units->exportButton()->click();
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);

    // The older one back to the unit: the comparison, then the write.
    answers.offerAnswers = {0};
    units->restoreButton()->click();
    ASSERT_EQ(answers.offers.size(), 1u);
    EXPECT_TRUE(answers.offers[0].details.contains(
        QStringLiteral("číslo 8: jednotka +420111222333, záloha (prázdné)")))
        << answers.offers[0].details.toStdString();
    EXPECT_EQ(unitBlocks(Edition::czech()), first);

    UnitRegistry registry;
    ASSERT_TRUE(registry.open(file_).ok());
    std::vector<UnitRegistry::JournalEntry> entries;
    ASSERT_TRUE(registry.journal(unitId, entries).ok());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].verified);
    EXPECT_TRUE(entries[0].blocks.contains(UnitRegistry::blockKey(UnitBlocks::Block::numberList)));
    ASSERT_EQ(entries[0].changes.size(), 1);
    EXPECT_TRUE(entries[0].changes[0].contains(QStringLiteral("+420111222333")));
    // The unit holds the older backup now, not its latest.
    std::vector<UnitRegistry::UnitSummary> summaries;
    ASSERT_TRUE(registry.findUnitSummaries(QString(), summaries).ok());
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].matched, std::optional<bool>(false));
}

// A unit the registry does not know is offered with the message of its
// backup: no question stops the technician. Added, it keeps that backup and
// later ones; declined for good, it is not offered again.
TEST_F(RegistryBackups, AnUnknownUnitIsOfferedOnTheBackupsMessage) {
    addUnit(otherImei);
    openOn(UnitPath::serial);
    const auto button = [this](const QString& caption) -> QPushButton* {
        for (QPushButton* candidate : window->messageArea()->findChildren<QPushButton*>())
            if (candidate->isVisible() && candidate->text().remove(u'&') == caption)
                return candidate;
        return nullptr;
    };
    const QString add = toolText(Edition::czech(), ToolText::unitsOfferAddButton);
    const QString never = toolText(Edition::czech(), ToolText::unitsOfferNever);
    const QString offered = toolText(Edition::czech(), ToolText::unitsOfferAdd).arg(restoredImei);
    window->show();

    trigger("backUpUnit");
    ASSERT_TRUE(statusStartsWith(QStringLiteral("Záloha uložena"))) << status().toStdString();
    EXPECT_TRUE(answers.offers.empty());
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_TRUE(window->messageArea()->text().endsWith(offered))
        << window->messageArea()->text().toStdString();
    QPushButton* adding = button(add);
    ASSERT_NE(adding, nullptr);
    ASSERT_NE(button(never), nullptr);
    adding->click();

    UnitRegistry registry;
    ASSERT_TRUE(registry.open(file_).ok());
    std::optional<UnitRegistry::Unit> unit;
    ASSERT_TRUE(registry.unitByImei(restoredImei, unit).ok());
    ASSERT_TRUE(unit.has_value());
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(registry.backups(unit->id, list).ok());
    EXPECT_EQ(list.size(), 1u);

    // Known now: the next backup lands under it, with no offer.
    trigger("backUpUnit");
    ASSERT_TRUE(Wait::forMs([&] { return backups().size() == 2; }, conditionBound));
    EXPECT_FALSE(window->messageArea()->text().contains(offered));
    // The earlier message's buttons go on the next turn of the loop.
    EXPECT_TRUE(Wait::forMs([&] { return button(add) == nullptr; }, conditionBound));
    ASSERT_TRUE(registry.backups(unit->id, list).ok());
    EXPECT_EQ(list.size(), 2u);
    // The files are the registry's backups: none comes in a second time.
    std::vector<UnitRegistry::UnitSummary> summaries;
    UnitRegistry::ImportResult result;
    ASSERT_TRUE(
        registry.importBackups(BackupStore(programFolder), QStringLiteral("t"), result).ok());
    EXPECT_EQ(result.imported, 0);

    // Another unit, declined for good.
    ASSERT_TRUE(registry.removeUnit(unit->name).ok());
    trigger("backUpUnit");
    ASSERT_TRUE(Wait::forMs([&] { return backups().size() == 3; }, conditionBound));
    QPushButton* declining = button(never);
    ASSERT_NE(declining, nullptr);
    declining->click();
    EXPECT_TRUE(UnitOffer::declined().contains(restoredImei));
    trigger("backUpUnit");
    ASSERT_TRUE(Wait::forMs([&] { return backups().size() == 4; }, conditionBound));
    EXPECT_FALSE(window->messageArea()->text().contains(offered));
    // The earlier message's buttons go on the next turn of the loop.
    EXPECT_TRUE(Wait::forMs([&] { return button(add) == nullptr; }, conditionBound));
}

// The backup files of the backups folder come into the registry when the
// units window first opens, with their count said; opened again, the window
// finds them known and says nothing.
TEST_F(RegistryBackups, BackupFilesAreTakenInWhenTheUnitsWindowOpens) {
    addUnit(otherImei);
    openOn(UnitPath::serial);
    const SettingsImage image(Edition::czech());
    const BackupStore store(programFolder);
    const QDateTime made = QDateTime::currentDateTime().addDays(-3);
    ASSERT_FALSE(store.write(image, restoredImei, made).isEmpty());
    ASSERT_FALSE(store.write(image, otherImei, made.addSecs(60)).isEmpty());

    UnitsWindow* units = openUnits();
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->failureText(), toolText(Edition::czech(), ToolText::unitsImported).arg(2));
    // The unit the registry did not know comes in under its IMEI.
    EXPECT_EQ(units->unitList()->topLevelItemCount(), 2);
    units->close();
    ASSERT_TRUE(Wait::forMs([this] { return window->findChild<UnitsWindow*>() == nullptr; },
                            conditionBound));
    units = openUnits();
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->failureText(), QString());
    UnitRegistry registry;
    ASSERT_TRUE(registry.open(file_).ok());
    std::vector<UnitRegistry::UnitSummary> summaries;
    ASSERT_TRUE(registry.findUnitSummaries(QString(), summaries).ok());
    for (const UnitRegistry::UnitSummary& summary : summaries) {
        std::vector<UnitRegistry::Backup> list;
        ASSERT_TRUE(registry.backups(summary.unit.id, list).ok());
        EXPECT_EQ(list.size(), 1u) << summary.unit.name.toStdString();
    }
}

// The unit offered is added meanwhile by someone else (an import, another
// window): "add" takes that unit and records the backup under it, rather than
// failing because its IMEI is taken.
TEST_F(RegistryBackups, AnOfferedUnitAddedMeanwhileIsTaken) {
    openOn(UnitPath::serial);
    window->show();
    trigger("backUpUnit");
    ASSERT_TRUE(statusStartsWith(QStringLiteral("Záloha uložena"))) << status().toStdString();
    const QString add = toolText(Edition::czech(), ToolText::unitsOfferAddButton);
    QPushButton* adding = nullptr;
    for (QPushButton* candidate : window->messageArea()->findChildren<QPushButton*>())
        if (candidate->isVisible() && candidate->text().remove(u'&') == add) adding = candidate;
    ASSERT_NE(adding, nullptr);
    const qint64 unitId = addUnit(restoredImei);

    adding->click();
    EXPECT_EQ(window->messageArea()->text(),
              toolText(Edition::czech(), ToolText::unitsOfferAdded).arg(restoredImei));
    UnitRegistry registry;
    ASSERT_TRUE(registry.open(file_).ok());
    std::vector<UnitRegistry::Unit> found;
    ASSERT_TRUE(registry.findUnits(QString(), found).ok());
    ASSERT_EQ(found.size(), 1u);
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(registry.backups(unitId, list).ok());
    EXPECT_EQ(list.size(), 1u);
}

// The backup taken before a restore writes to the unit, from the units
// window or from the File menu, is the restore's in the registry, not that of
// an ordinary write.
class RestoreBackup : public RegistryBackups, public ::testing::WithParamInterface<bool> {};

TEST_P(RestoreBackup, IsRecordedAsTheRestores) {
    const bool fromUnitsWindow = GetParam();
    const qint64 unitId = addUnit(restoredImei);
    openOn(UnitPath::serial);
    // What the unit held two hours ago: too old to spare the backup question.
    SettingsImage older(Edition::czech());
    ASSERT_TRUE(older.take(unitBlocks(Edition::czech())));
    older.numberList.setNumber(6, QStringLiteral("+420608000111"), Edition::czech().codePage);
    const QDateTime made = QDateTime::currentDateTime().addSecs(-7200);
    if (fromUnitsWindow) {
        UnitRegistry registry;
        ASSERT_TRUE(registry.open(file_).ok());
        ASSERT_TRUE(registry
                        .recordBackup(unitId, older, Edition::czech(),
                                      UnitRegistry::BackupReason::byHand, made,
                                      QStringLiteral("tech@laptop"))
                        .ok());
        UnitsWindow* units = openUnits();
        ASSERT_NE(units, nullptr);
        units->unitList()->setCurrentItem(units->unitList()->topLevelItem(0));
        ASSERT_EQ(units->backupList()->topLevelItemCount(), 1);
        choose(units->backupList(), {0});
        answers.offerAnswers = {0, 0}; // restore after the comparison; back up and write
        units->restoreButton()->click();
    } else {
        ASSERT_FALSE(BackupStore(programFolder).write(older, restoredImei, made).isEmpty());
        answers.rowAnswers.push_back(0);
        answers.offerAnswers = {1, 0, 0}; // to the unit; restore; back up and write
        trigger("restoreFromBackup");
    }
    ASSERT_EQ(answers.offers.size(), fromUnitsWindow ? 2u : 3u);
    EXPECT_EQ(unitBlocks(Edition::czech()), older.bytes());

    UnitRegistry registry;
    ASSERT_TRUE(registry.open(file_).ok());
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(registry.backups(unitId, list).ok());
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].reason, UnitRegistry::BackupReason::restore); // newest first
    for (const UnitRegistry::Backup& backup : list)
        EXPECT_NE(backup.reason, UnitRegistry::BackupReason::beforeWrite);
}

INSTANTIATE_TEST_SUITE_P(Ways, RestoreBackup, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "unitsWindow" : "fileMenu"; });

} // namespace
