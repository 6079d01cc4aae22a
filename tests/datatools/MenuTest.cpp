// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: its menus and commands in both editions, the window still
// fitting a small screen, About, and commands waiting for a transfer.
#include "DataToolsFixture.h"
#include "texts/ToolTexts.h"

#include "device/DeviceLink.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <ostream>

namespace {

// Runs the real window through the fixture and checks its menus from outside, by object name and
// visible text. The parameterised test opens the window once per edition and compares the whole
// menu and command lists in order, so an added, dropped or moved entry fails it. The other tests
// trigger commands and read what the fixture's answers recorded: the message shown, or that no
// file dialog was asked for. Each test opens its window before it looks up a menu or action.
struct MenuCase {
    const char* name;
    // A pointer, called only inside the test body, so building the parameter list creates no
    // edition.
    const Edition& (*edition)();
    QStringList menus;
    QStringList fileCommands; // in order, without the separators
    QString about;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const MenuCase& c, std::ostream* out) {
    *out << c.name;
}

// Mnemonic marks are stripped, so "&File" compares as "File" and a changed accelerator key does
// not break the expected lists.
QStringList commandTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << QString(action->text()).remove(u'&');
    return texts;
}

class WindowMenus : public DataToolsFixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(WindowMenus, CarryTheEditionsWordsAndAddToTheControls) {
    const MenuCase& c = GetParam();
    openWindow(c.edition());
    // The geometry compared below is settled only once the window has been shown and laid out.
    window->show();
    auto* bar = window->findChild<QMenuBar*>(QStringLiteral("menuBar"));
    ASSERT_NE(bar, nullptr);
    QStringList menus;
    for (const QAction* entry : bar->actions())
        menus << QString(entry->text()).remove(u'&');
    EXPECT_EQ(menus, c.menus);
    EXPECT_EQ(commandTexts(menu("fileMenu")), c.fileCommands);
    EXPECT_EQ(commandTexts(menu("helpMenu")),
              QStringList({toolText(c.edition(), ToolText::menuKeyboardShortcuts), c.about}));
    EXPECT_TRUE(action("usedSlotsOnly")->isCheckable());
    EXPECT_FALSE(action("usedSlotsOnly")->isChecked());

    // The menu bar lies above the sheet; every control of the window stays.
    const QWidget* sheet = window->propertySheet();
    // The sheet's corner is mapped into the window's coordinates, so both sides of the comparison
    // use the same origin.
    EXPECT_LE(bar->geometry().bottom(), sheet->mapTo(window.get(), QPoint(0, 0)).y());
    // Direct children only: the pages reuse these numbers, 1015 for one, and a recursive search
    // could find a page's control and hide a missing one of the window.
    for (int number = 1001; number <= 1015; ++number)
        EXPECT_NE(window->findChild<QWidget*>(QString::number(number), Qt::FindDirectChildrenOnly),
                  nullptr)
            << number;
    EXPECT_EQ(window->propertySheet()->count(), 5);

    // A 1024×600 screen holds the window with a title bar of about 30 pixels.
    const QSize least = window->minimumSizeHint();
    EXPECT_LE(least.width(), 1024);
    // The height hint may therefore be at most 570.
    EXPECT_LE(least.height() + 30, 600) << least.height();
}

INSTANTIATE_TEST_SUITE_P(
    Editions, WindowMenus,
    ::testing::Values(
        MenuCase{"czech",
                 &Edition::czech,
                 {QStringLiteral("Soubor"), QStringLiteral("Nápověda")},
                 {QStringLiteral("Zálohovat jednotku"), QStringLiteral("Obnovit ze zálohy"),
                  QStringLiteral("Exportovat čísla do CSV"),
                  QStringLiteral("Exportovat čísla pro Excel"),
                  QStringLiteral("Exportovat jen obsazené pozice"),
                  QStringLiteral("Importovat čísla z CSV"), QStringLiteral("Porovnat s jednotkou"),
                  QStringLiteral("Záznam pro technickou podporu"),
                  QStringLiteral("Zapisovat jen změny"), QStringLiteral("Jednotky…")},
                 QStringLiteral("O programu")},
        MenuCase{
            "english",
            &Edition::english,
            {QStringLiteral("File"), QStringLiteral("Help")},
            {QStringLiteral("Back up unit"), QStringLiteral("Restore from backup"),
             QStringLiteral("Export numbers to CSV"), QStringLiteral("Export numbers for Excel"),
             QStringLiteral("Export used slots only"), QStringLiteral("Import numbers from CSV"),
             QStringLiteral("Compare with unit"), QStringLiteral("Support trace"),
             QStringLiteral("Write only what changed"), QStringLiteral("Units…")},
            QStringLiteral("About")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataToolsFixture, AboutNamesTheProgramAndItsVersion) {
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    // Both values are global to the process. They are put back before the first ASSERT, which
    // returns on failure and would otherwise leave them set for later tests.
    QCoreApplication::setApplicationName(QStringLiteral("velaconf"));
    QCoreApplication::setApplicationVersion(QStringLiteral("7.3.1"));
    openWindow();
    trigger("about");
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(version);
    ASSERT_EQ(answers.messages.size(), 1);
    // The line break ends the version: "7.3.10" would not pass.
    EXPECT_TRUE(answers.messages[0].startsWith(QStringLiteral("velaconf, verze 7.3.1\n")))
        << answers.messages[0].toStdString();
}

// While a transfer holds the link the unit's commands are unavailable, as the
// window's buttons are; they start nothing if triggered all the same.
TEST_F(DataToolsFixture, CommandsWaitWhileATransferHoldsTheLink) {
    openWindow();
    QMenu* file = menu("fileMenu");
    {
        TransferHold hold(window->link().holds());
        // The menu is never popped up here, so the signal is emitted by hand before the commands'
        // states are read.
        emit file->aboutToShow();
        for (const char* name : {"backUpUnit", "restoreFromBackup", "exportNumbers",
                                 "exportNumbersForExcel", "importNumbers", "compareWithUnit"})
            EXPECT_FALSE(action(name)->isEnabled()) << name;
        answers.fileAnswers.push_back(programFolder + QStringLiteral("config/x.csv"));
        // A disabled QAction ignores trigger(), so the action is enabled by force to reach the
        // command's own check of the link. The queued file answer stays unused, and the empty
        // folder list shows that no dialog was asked for.
        window->findChild<QAction*>(QStringLiteral("exportNumbers"))->setEnabled(true);
        trigger("exportNumbers");
        EXPECT_TRUE(answers.fileDialogFolders.isEmpty());
    }
    // The hold ended with the block above; the signal is sent again so that the states are read
    // with the link free.
    emit file->aboutToShow();
    for (const char* name : {"backUpUnit", "restoreFromBackup", "exportNumbers",
                             "exportNumbersForExcel", "importNumbers", "compareWithUnit"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
}

} // namespace
