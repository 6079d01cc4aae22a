// SPDX-License-Identifier: GPL-3.0-or-later
// Access keys: the read and save buttons of every page and the settings-file
// buttons have one; no two keys that can be pressed together share a letter,
// in either edition; the captions are the table's texts apart from the marker.
#include "ShellFixture.h"

#include "pages/ConfigurationPage.h"
#include "pages/HistoryPage.h"
#include "pages/InfoPage.h"
#include "pages/InternetPage.h"
#include "pages/ServicePage.h"
#include "pages/WeekProgramPage.h"
#include "platform/Wait.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <map>
#include <ostream>

namespace {

struct EditionCase {
    const char* name;
    const Edition& (*edition)();
};
void PrintTo(const EditionCase& c, std::ostream* out) {
    *out << c.name;
}

// The caption's key (Alt and a letter), if it has one.
QString keyOf(const QString& caption) {
    return QKeySequence::mnemonic(caption).toString();
}

// Every key that works while the page is shown: the window's own buttons,
// labels and menus, and the page's buttons.
std::multimap<QString, QString> keysWith(QWidget& window, QWidget& page) {
    std::multimap<QString, QString> keys;
    auto add = [&keys](const QString& caption, const QString& owner) {
        const QString key = keyOf(caption);
        if (!key.isEmpty()) keys.emplace(key, owner + QLatin1Char(' ') + caption);
    };
    for (auto* button : window.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        add(button->text(), button->objectName());
    for (auto* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy()) add(label->text(), label->objectName());
    for (auto* menus : window.findChildren<QMenuBar*>())
        for (QAction* menu : menus->actions())
            add(menu->text(), QStringLiteral("menu"));
    for (auto* button : page.findChildren<QAbstractButton*>())
        add(button->text(), page.objectName() + QLatin1Char('.') + button->objectName());
    return keys;
}

class AccessKeys : public ShellFixture, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(AccessKeys, ReadAndSaveHaveKeysThatDoNotClash) {
    const Edition& chosen = GetParam().edition();
    MainWindow& w = openWindow(chosen);
    const bool czech = chosen.language == Edition::Language::czech;

    // The buttons pressed most, with the texts they carry.
    const struct {
        QWidget* page; // null: the window's own
        int control;
        QString caption;
    } keyed[] = {
        {nullptr, 1014, loadText(chosen, 42)},
        {nullptr, 1015, loadText(chosen, 43)},
        {w.configurationPage(), 1025, loadText(chosen, 128)},
        {w.configurationPage(), 1026, loadText(chosen, 129)},
        {w.configurationPage(), 1036, loadText(chosen, 110)},
        {w.configurationPage(), 1037, loadText(chosen, 111)},
        {w.weekProgramPage(), 1125, loadText(chosen, 186)},
        {w.weekProgramPage(), 1126, loadText(chosen, 187)},
        {w.internetPage(), 1042, loadText(chosen, 128)},
        {w.internetPage(), 1019, loadText(chosen, 129)},
        {w.historyPage(), 1041, loadText(chosen, 151)},
        {w.historyPage(), 1043, loadText(chosen, 155)},
        {w.infoPage(), 1041, loadText(chosen, 145)},
        {w.infoPage(), 1042, loadText(chosen, 146)},
        {w.servicePage(), 1042, QStringLiteral("načti info")},
        {w.servicePage(), 1043, QStringLiteral("ulož info")},
    };
    for (const auto& k : keyed) {
        QAbstractButton* button =
            k.page ? k.page->findChild<QAbstractButton*>(QString::number(k.control))
                   : w.findChild<QAbstractButton*>(QString::number(k.control),
                                                   Qt::FindDirectChildrenOnly);
        ASSERT_NE(button, nullptr) << k.control;
        const QString where = (k.page ? k.page->objectName() : QStringLiteral("window")) +
                              QLatin1Char('.') + QString::number(k.control);
        EXPECT_FALSE(keyOf(button->text()).isEmpty()) << where.toStdString();
        EXPECT_EQ(QString(button->text()).remove(QLatin1Char('&')), k.caption)
            << where.toStdString();
        // Letters that every keyboard layout types without a dead key.
        const QString key = keyOf(button->text());
        EXPECT_TRUE(key.size() == 5 && key[4] >= u'A' && key[4] <= u'Z')
            << where.toStdString() << ' ' << key.toStdString();
    }

    QList<QWidget*> pages{w.configurationPage(), w.weekProgramPage(), w.internetPage(),
                          w.historyPage(),       w.infoPage(),        w.servicePage()};
    for (QWidget* page : pages) {
        const std::multimap<QString, QString> keys = keysWith(w, *page);
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            const auto same = keys.equal_range(it->first);
            EXPECT_EQ(std::distance(same.first, same.second), 1)
                << (czech ? "czech " : "english ") << page->objectName().toStdString() << ": "
                << it->first.toStdString() << " on " << it->second.toStdString();
        }
    }
}

TEST_P(AccessKeys, AltAndTheLetterPressesTheButton) {
    MainWindow& w = openWindow(GetParam().edition());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The key of "read setting" opens the file dialog; the script answers "cancel".
    answers.fileAnswers.push_back(QString());
    const QString key = keyOf(button(1014)->text());
    ASSERT_FALSE(key.isEmpty());
    // Through the window system, as a keyboard's keys arrive.
    QTest::keySequence(w.windowHandle(), QKeySequence(key));
    // A key presses the button as a click would, after showing it pressed.
    EXPECT_TRUE(
        Wait::forMs([this] { return answers.fileDialogFolders.size() == 1; }, conditionBound));
}

// Every button with a caption has a key: letters where the caption has one,
// Alt and the minus key for "--->".
TEST_P(AccessKeys, EveryButtonWithACaptionHasAKey) {
    MainWindow& w = openWindow(GetParam().edition());
    QList<QWidget*> pages{w.configurationPage(), w.weekProgramPage(), w.internetPage(),
                          w.historyPage(),       w.infoPage(),        w.servicePage()};
    QList<QPushButton*> buttons = w.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    for (QWidget* page : pages)
        buttons += page->findChildren<QPushButton*>();
    int keyed = 0;
    for (QPushButton* button : buttons) {
        const QString caption = QString(button->text()).remove(u'&');
        const bool hasLetter = std::any_of(caption.begin(), caption.end(), [](QChar c) {
            return c.toLower() >= u'a' && c.toLower() <= u'z';
        });
        if (!hasLetter && caption != QLatin1String("--->")) continue;
        EXPECT_FALSE(keyOf(button->text()).isEmpty())
            << GetParam().name << ' ' << button->parentWidget()->objectName().toStdString() << '.'
            << button->objectName().toStdString() << " \"" << caption.toStdString() << '"';
        ++keyed;
    }
    EXPECT_GE(keyed, 30);
}

// Every command of the menus has its key, none twice in a menu; the common
// commands have their shortcuts, none twice; Help lists them all, with the
// buttons' keys.
TEST_P(AccessKeys, MenuCommandsHaveKeysAndShortcutsAndHelpListsThem) {
    MainWindow& w = openWindow(GetParam().edition());
    auto* bar = w.findChild<QMenuBar*>(QStringLiteral("menuBar"));
    ASSERT_NE(bar, nullptr);
    QStringList shortcuts;
    for (QAction* entry : bar->actions()) {
        ASSERT_NE(entry->menu(), nullptr);
        QStringList keys;
        for (QAction* action : entry->menu()->actions()) {
            if (action->isSeparator()) continue;
            const QString key = keyOf(action->text());
            EXPECT_FALSE(key.isEmpty()) << action->text().toStdString();
            EXPECT_FALSE(keys.contains(key))
                << key.toStdString() << " twice in " << entry->text().toStdString();
            keys << key;
            if (!action->shortcut().isEmpty()) shortcuts << action->shortcut().toString();
        }
    }
    const struct {
        const char* action;
        QKeySequence keys;
    } expected[] = {{"backUpUnit", QKeySequence(QStringLiteral("Ctrl+B"))},
                    {"compareWithUnit", QKeySequence(QStringLiteral("F5"))},
                    {"keyboardShortcuts", QKeySequence(QStringLiteral("F1"))}};
    for (const auto& e : expected)
        EXPECT_EQ(w.findChild<QAction*>(QLatin1String(e.action))->shortcut(), e.keys) << e.action;
    EXPECT_EQ(QSet<QString>(shortcuts.begin(), shortcuts.end()).size(), shortcuts.size());

    w.findChild<QAction*>(QStringLiteral("keyboardShortcuts"))->trigger();
    ASSERT_EQ(answers.lists.size(), 1u);
    const QString list = answers.lists[0].text;
    const bool czech = GetParam().edition().language == Edition::Language::czech;
    EXPECT_EQ(answers.lists[0].title,
              czech ? QStringLiteral("Klávesové zkratky") : QStringLiteral("Keyboard shortcuts"));
    for (const QString& line :
         {QStringLiteral("Ctrl+B\t") + toolText(GetParam().edition(), ToolText::menuBackUp),
          (czech ? QStringLiteral("Alt+N\t") : QStringLiteral("Alt+R\t")) +
              loadText(GetParam().edition(), 128),
          QStringLiteral("Alt+-\t--->")})
        EXPECT_TRUE(list.contains(line)) << line.toStdString() << "\n" << list.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editions, AccessKeys,
                         ::testing::Values(EditionCase{"czech", &Edition::czech},
                                           EditionCase{"english", &Edition::english}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
