// SPDX-License-Identifier: GPL-3.0-or-later
// A backup loaded back into the pages: like reading a settings file, with
// nothing sent to the unit.
#include "DataToolsFixture.h"

#include "device/BackupStore.h"
#include "device/SettingsImage.h"
#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "pages/WeekProgramPage.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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
