// SPDX-License-Identifier: GPL-3.0-or-later
// The unit compared with the pages: every field changed in the unit's memory
// is listed in the pages' own terms, and nothing is written.
#include "DataToolsFixture.h"

#include "device/NumberListBlock.h"
#include "device/WeekProgramBlock.h"
#include "pages/InternetPage.h"
#include "platform/Wait.h"

#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {

constexpr uint32_t numbers = 0x800, flags = 0x800 + 32768, program = 0xE100;
constexpr uint32_t userName = 0x400, gprs = 0x400 + 197, userId = 0xA000;
const QString agree = QStringLiteral("jednotka a stránka se shodují");

class Compare : public DataToolsFixture {
  protected:
    void openOnUnit(UnitPath path) {
        openOn(path);
        pokeText(numbers + 16 * 16, "+420777123457");
        poke(program + WeekProgramBlock::hourOffset(1, 3), {7});
        poke(program + WeekProgramBlock::minuteOffset(1, 3), {15});
        poke(gprs, {1});
        poke(flags + 2, {0});
        pokeText(userId, "XYZ");
        poke(program + WeekProgramBlock::dayMasks.offset + 3, {0x3F}); // B out2: not on Sunday
        unitAsRead = unit().memory();
    }
    // The pages show what the unit holds: each block read by its page.
    void readUnitIntoPages() {
        for (auto [page, button] : {std::pair<QWidget*, int>{configurationPage(), 1025},
                                    {configurationPage(), 1036},
                                    {&internetPage(), 1042},
                                    {weekProgramPage(), 1125}}) {
            press(page, button);
            ASSERT_TRUE(statusShows(QStringLiteral("data načtena "))) << button;
        }
    }
    // Compares and returns the listed lines. What the pages show must not
    // change (collecting them for the comparison stores their controls into
    // their block copies, as a settings file's save does).
    QStringList compare() {
        unit().clearRequests();
        const QStringList pages = shownState();
        const std::size_t listsBefore = answers.lists.size();
        trigger("compareWithUnit");
        EXPECT_TRUE(Wait::forMs([&] { return answers.lists.size() > listsBefore; }, 30000));
        EXPECT_EQ(changedLines(pages, shownState()), "");
        EXPECT_EQ(writesSeen(), 0u);
        if (answers.lists.size() == listsBefore) return {};
        const TestHost::ShownList& shown = answers.lists.back();
        EXPECT_EQ(shown.title, QStringLiteral("Porovnání jednotky se stránkami"));
        EXPECT_TRUE(shown.saveOffered);
        EXPECT_TRUE(shown.text.endsWith(u'\n'));
        return shown.text.split(u'\n', Qt::SkipEmptyParts);
    }

    QStringList shownState() const {
        QStringList state = pagesState();
        state.resize(state.size() - blockCopies);
        return state;
    }

    static constexpr int blockCopies = 4; // the last lines of pagesState
    DeviceMemory unitAsRead;
};

TEST_F(Compare, ListsExactlyTheFieldsChangedInTheUnit) {
    openOnUnit(UnitPath::serial);
    readUnitIntoPages();
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList lines;
    } cases[] = {
        {"nothing", [] {}, {agree}},
        {"a number",
         [this] { pokeText(numbers + 16 * 16, "+420777123456"); },
         {QStringLiteral("číslo 17: jednotka +420777123456, stránka +420777123457")}},
        {"a week program time",
         [this] { poke(program + WeekProgramBlock::minuteOffset(1, 3), {5}); },
         {QStringLiteral("týdenní program, čtvrtek A konec: 07:05 / 07:15")}},
        {"an option by its caption",
         [this] { poke(gprs, {0}); },
         {QStringLiteral("povolit GPRS: jednotka 0, stránka 1")}},
        {"a flag of a number",
         [this] { poke(flags + 2, {NumberFlag::output1}); },
         {QStringLiteral("číslo 3, out1: jednotka 1, stránka 0")}},
        {"one of each page, in the pages' order",
         [this] {
             pokeText(userId, "ABC");
             poke(program + WeekProgramBlock::dayMasks.offset + 3, {0x3F | 1 << 6});
             poke(flags + 2047, {NumberFlag::master});
             pokeText(userName, "\x8Eumpa"); // "Žumpa"
         },
         {QStringLiteral("název uživatele: jednotka Žumpa, stránka Zahradní chatka Nováků"),
          QStringLiteral("číslo 2048, master číslo: jednotka 1, stránka 0"),
          QStringLiteral("týdenní program, neděle B out2: jednotka 1, stránka 0"),
          QStringLiteral("internet, ID uživatele: jednotka ABC, stránka XYZ")}},
    };
    for (const auto& c : cases) {
        unit().setMemory(unitAsRead);
        c.change();
        EXPECT_EQ(compare(), c.lines) << c.name;
        const qsizetype count = c.lines == QStringList{agree} ? 0 : c.lines.size();
        EXPECT_EQ(status(), QStringLiteral("Rozdílů mezi jednotkou a stránkami: %1").arg(count))
            << c.name;
    }
}

// Through the relay server, whose path reads no server block into its page,
// the pages take the unit from a backup. What the pages show counts, edits
// not yet written included; the list is saved as UTF-8 text.
TEST_F(Compare, TakesThePagesAsTheyStandAndSavesTheListAsText) {
    openOnUnit(UnitPath::relay);
    trigger("backUpUnit");
    ASSERT_TRUE(statusStartsWith(QStringLiteral("Záloha uložena: "))) << status().toStdString();
    answers.rowAnswers.push_back(0);
    trigger("restoreFromBackup");
    ASSERT_TRUE(statusStartsWith(QStringLiteral("Načteno ze zálohy "))) << status().toStdString();
    ASSERT_EQ(compare(), QStringList{agree});

    auto* name = control<QLineEdit>(configurationPage(), 1015);
    name->clear();
    typeInto(name, QStringLiteral("Čerpadlo"));
    const QString saved = programFolder + QStringLiteral("config/rozdily");
    answers.saveListAnswers.push_back(true);
    answers.fileAnswers.push_back(saved);

    EXPECT_EQ(compare(),
              QStringList{QStringLiteral(
                  "název uživatele: jednotka Zahradní chatka Nováků, stránka Čerpadlo")});
    EXPECT_EQ(status(), QStringLiteral("Porovnání uloženo: ") + saved + QStringLiteral(".txt"));
    EXPECT_EQ(QString::fromUtf8(fileBytes(saved + QStringLiteral(".txt"))),
              answers.lists.back().text);
}

} // namespace
