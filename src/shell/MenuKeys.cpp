// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuKeys.h"

#include "AccessKeys.h"

#include "texts/ToolTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabWidget>

namespace {

// Gives menu commands their access keys and shortcuts, and writes the text that lists the window's
// keys. applyMenuKeys first marks a letter in the commands of each menu and then sets the
// shortcuts from a fixed table, finding the actions by object name. keyList reads back what the
// actions and buttons carry at the moment of the call, so it shows the new shortcuts only if
// applyMenuKeys ran before it.
struct Shortcut {
    const char* action;
    QKeySequence keys;
};

// The table is built on the first call rather than at program start, since Open and HelpContents
// take their keys from the platform, which Qt knows once the application object exists. The index
// is not checked: it must be from 0 to shortcutCount - 1.
const Shortcut& shortcutOf(int i) {
    static const Shortcut shortcuts[] = {
        {"backUpUnit", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"restoreFromBackup", QKeySequence(QKeySequence::Open)},
        {"exportNumbers", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"importNumbers", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"compareWithUnit", QKeySequence(Qt::Key_F5)},
        {"keyboardShortcuts", QKeySequence(QKeySequence::HelpContents)},
    };
    return shortcuts[i];
}
// Must equal the number of rows in shortcutOf: a larger value reads past the table, a smaller one
// leaves the last rows unused.
constexpr int shortcutCount = 6;

// The letters a caption offers: those that start a word first.
QList<QChar> lettersOf(const QString& caption) {
    // "Back up" gives b, u and then a, c, k, p. Only a to z count, so an accented letter is passed
    // over, yet it still belongs to the word and the letter after it is no start.
    QList<QChar> starts, others;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i].toLower();
        if (c < u'a' || c > u'z') continue;
        (i == 0 || !caption[i - 1].isLetterOrNumber() ? starts : others) << c;
    }
    return starts + others;
}

void markCommands(QMenu& menu) {
    // Two passes: the letters already marked in the whole menu are collected first, so that a new
    // mark cannot take the letter of a command further down.
    QSet<QChar> taken;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QString key = QKeySequence::mnemonic(action->text()).toString();
        // The mnemonic of "&Open" reads "Alt+O"; its last character is the letter.
        if (!key.isEmpty()) taken.insert(key.back().toLower());
    }
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || action->text().contains(u'&')) continue;
        // A command whose letters are all taken keeps its caption and gets no access key.
        for (const QChar letter : lettersOf(action->text())) {
            if (taken.contains(letter)) continue;
            taken.insert(letter);
            QString caption = action->text();
            caption.insert(accessKeyPosition(caption, letter), u'&');
            action->setText(caption);
            break;
        }
    }
}

QString withoutMarker(QString caption) {
    return caption.remove(u'&');
}

void listButtons(QWidget& owner, Qt::FindChildOptions where, QStringList& lines) {
    for (QAbstractButton* button : owner.findChildren<QAbstractButton*>(where)) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (key.isEmpty()) continue;
        lines << QStringLiteral("  %1\t%2")
                     .arg(key.toString(QKeySequence::NativeText), withoutMarker(button->text()));
    }
}

} // namespace

void applyMenuKeys(QMenuBar& bar) {
    for (QAction* entry : bar.actions())
        if (QMenu* menu = entry->menu()) markCommands(*menu);
    // An action that the bar does not hold is skipped, so a menu may lack some of these commands.
    for (int i = 0; i < shortcutCount; ++i)
        if (auto* action = bar.findChild<QAction*>(QLatin1String(shortcutOf(i).action)))
            action->setShortcut(shortcutOf(i).keys);
}

QString keyList(QWidget& window, const QMenuBar& bar, const Edition& chosen) {
    QStringList lines;
    for (QAction* entry : bar.actions()) {
        QMenu* menu = entry->menu();
        if (menu == nullptr) continue;
        lines << withoutMarker(entry->text());
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            const QString keys = action->shortcut().toString(QKeySequence::NativeText);
            lines << QStringLiteral("  %1\t%2")
                         .arg(keys.isEmpty() ? QStringLiteral("—") : keys,
                              withoutMarker(action->text()));
        }
    }
    lines << toolText(chosen, ToolText::keysWindow);
    // Direct children only, or the buttons inside the sheet's pages would be listed here as well
    // as under their page.
    listButtons(window, Qt::FindDirectChildrenOnly, lines);
    if (auto* sheet = window.findChild<QTabWidget*>(QStringLiteral("propertySheet"))) {
        for (int i = 0; i < sheet->count(); ++i) {
            lines << sheet->tabText(i);
            listButtons(*sheet->widget(i), Qt::FindChildrenRecursively, lines);
        }
    }
    return lines.join(u'\n');
}
