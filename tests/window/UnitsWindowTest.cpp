// SPDX-License-Identifier: GPL-3.0-or-later
// The units window from the main window's menu: the registry's units found
// by name, place, IMEI or part of a number, the selected unit's backups and
// journal, and a registry that cannot be opened said in full in the window.
#include "ShellFixture.h"

#include "device/UnitBlocks.h"
#include "pages/InternetPage.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "registry/UnitRegistry.h"
#include "shell/UnitsWindow.h"
#include "texts/ToolTexts.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTreeWidget>

namespace {

const QDateTime spring = QDateTime(QDate(2026, 4, 2), QTime(9, 30), Qt::UTC);

SettingsImage imageWithNumber(const QString& number) {
    SettingsImage image(Edition::czech());
    image.numberList.setNumber(0, number, Edition::czech().codePage);
    return image;
}

UnitRegistry::Unit unit(const QString& name, const QString& place, const QString& imei) {
    UnitRegistry::Unit made;
    made.name = name;
    made.place = place;
    made.imei = imei;
    return made;
}

QStringList column(const QTreeWidget* list, int column) {
    QStringList cells;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        cells << list->topLevelItem(i)->text(column);
    return cells;
}

class UnitsWindowTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(data_.isValid());
        registryPath_ = data_.filePath(QStringLiteral("units.sqlite"));
    }

    void useRegistry(const QString& url) {
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("registry/url"), url);
    }

    // The units window as the menu command opens it.
    UnitsWindow& openUnits(const Edition& chosen = Edition::czech()) {
        MainWindow& w = openWindow(chosen);
        auto* command = w.findChild<QAction*>(QStringLiteral("units"));
        EXPECT_NE(command, nullptr);
        if (command) command->trigger();
        auto* units = w.findChild<UnitsWindow*>();
        EXPECT_NE(units, nullptr);
        return *units;
    }

    QTemporaryDir data_;
    QString registryPath_;
};

TEST_F(UnitsWindowTest, FindsUnitsAndShowsTheirBackupsAndJournal) {
    {
        UnitRegistry registry;
        ASSERT_TRUE(registry.open(registryPath_).ok());
        UnitRegistry::Unit gate =
            unit(QStringLiteral("Brána Horní"), QStringLiteral("Stavby Kraus"),
                 QStringLiteral("356938035643809"));
        UnitRegistry::Unit chata =
            unit(QStringLiteral("Chata Novák"), QStringLiteral("Novákovi, Lipno"),
                 QStringLiteral("490154203237518"));
        ASSERT_TRUE(registry.addUnit(gate).ok());
        ASSERT_TRUE(registry.addUnit(chata).ok());
        ASSERT_TRUE(registry
                        .recordBackup(gate.id, imageWithNumber(QStringLiteral("+420777100200")),
                                      Edition::czech(), UnitRegistry::BackupReason::byHand, spring,
                                      QStringLiteral("jana@office"))
                        .ok());
        const SettingsImage withNumber = imageWithNumber(QStringLiteral("+420603555111"));
        ASSERT_TRUE(registry
                        .recordBackup(chata.id, withNumber, Edition::czech(),
                                      UnitRegistry::BackupReason::imported, spring,
                                      QStringLiteral("petr@laptop"))
                        .ok());
        ASSERT_TRUE(registry
                        .recordBackup(chata.id, withNumber, Edition::czech(),
                                      UnitRegistry::BackupReason::beforeWrite, spring.addDays(3),
                                      QStringLiteral("petr@laptop"))
                        .ok());
        UnitWrite::Outcome outcome;
        outcome.result = UnitWrite::Result::interrupted;
        UnitRegistry::JournalEntry entry =
            UnitRegistry::journalEntryOf(chata.id, outcome, {}, {}, spring.addDays(3).addSecs(60),
                                         QStringLiteral("petr@laptop"));
        entry.blocks = {UnitRegistry::blockKey(UnitBlocks::Block::numberList)};
        entry.changes = {QStringLiteral("číslo 2: předtím (prázdné), zapsáno +420603555111")};
        entry.place = QStringLiteral("číslo 2");
        ASSERT_TRUE(registry.appendJournal(entry).ok());
    }
    useRegistry(registryPath_);
    UnitsWindow& units = openUnits();
    EXPECT_EQ(units.failureText(), QString());
    QTreeWidget* list = units.unitList();
    EXPECT_EQ(column(list, 0),
              (QStringList{QStringLiteral("Brána Horní"), QStringLiteral("Chata Novák")}));
    // Last backup and last write: the cottage's newest backup and its write;
    // the gate was never written.
    const auto local = [](const QDateTime& t) {
        return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    EXPECT_EQ(column(list, 3), (QStringList{local(spring), local(spring.addDays(3))}));
    EXPECT_EQ(column(list, 4), (QStringList{QString(), local(spring.addDays(3).addSecs(60))}));

    // Each search finds only the cottage: by part of a number (without the
    // country code), by place, by part of the IMEI, by name in another case.
    for (const char* text : {"603 555", "lipno", "4203237", "chata novák"}) {
        units.searchField()->setText(QString::fromUtf8(text));
        EXPECT_EQ(column(list, 0), QStringList{QStringLiteral("Chata Novák")}) << text;
    }
    units.searchField()->setText(QStringLiteral("111 222 333"));
    EXPECT_EQ(list->topLevelItemCount(), 0);

    units.searchField()->setText(QStringLiteral("Novák"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    // Newest first, with why each was taken and by whom.
    EXPECT_EQ(column(units.backupList(), 0),
              (QStringList{local(spring.addDays(3)), local(spring)}));
    EXPECT_EQ(column(units.backupList(), 1),
              (QStringList{QStringLiteral("před zápisem"), QStringLiteral("ze složky záloh")}));
    EXPECT_EQ(column(units.backupList(), 2), QStringList(2, QStringLiteral("petr@laptop")));
    QTreeWidget* journal = units.journalList();
    ASSERT_EQ(journal->topLevelItemCount(), 1);
    EXPECT_EQ(journal->topLevelItem(0)->text(1), QStringLiteral("petr@laptop"));
    EXPECT_EQ(journal->topLevelItem(0)->text(2), QStringLiteral("seznam čísel"));
    EXPECT_EQ(journal->topLevelItem(0)->text(3), QStringLiteral("ne"));  // verified
    EXPECT_EQ(journal->topLevelItem(0)->text(4), QStringLiteral("ano")); // interrupted
    // What the write changed, once it is chosen; where the unit differed.
    EXPECT_EQ(units.journalChanges()->toPlainText(), QString());
    journal->setCurrentItem(journal->topLevelItem(0));
    EXPECT_EQ(units.journalChanges()->toPlainText(),
              QStringLiteral("číslo 2: předtím (prázdné), zapsáno +420603555111\n"
                             "Jednotka se od zapsaného liší: číslo 2"));
    // Another unit's journal replaces it.
    units.searchField()->setText(QStringLiteral("Brána"));
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(units.journalChanges()->toPlainText(), QString());
}

// The column of whether each unit matched its latest backup when last seen:
// yes, no or not known in the edition's words, the time of that sight in its
// tooltip.
TEST_F(UnitsWindowTest, TheListSaysWhetherEachUnitMatchedItsBackup) {
    {
        UnitRegistry registry;
        ASSERT_TRUE(registry.open(registryPath_).ok());
        UnitRegistry::Unit gate = unit(QStringLiteral("A brána"), QString(), QString());
        UnitRegistry::Unit pump = unit(QStringLiteral("B čerpadlo"), QString(), QString());
        UnitRegistry::Unit chata = unit(QStringLiteral("C chata"), QString(), QString());
        for (UnitRegistry::Unit* each : {&gate, &pump, &chata})
            ASSERT_TRUE(registry.addUnit(*each).ok());
        ASSERT_TRUE(registry.setMatched(gate.id, true, spring).ok());
        ASSERT_TRUE(registry.setMatched(pump.id, false, spring.addDays(1)).ok());
    }
    useRegistry(registryPath_);
    const auto local = [](const QDateTime& t) {
        return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        UnitsWindow& units = openUnits(*chosen);
        QTreeWidget* list = units.unitList();
        const int matched = 5;
        EXPECT_EQ(list->headerItem()->text(matched),
                  toolText(*chosen, ToolText::unitsColumnMatched));
        EXPECT_EQ(column(list, matched),
                  (QStringList{toolText(*chosen, ToolText::unitsYes),
                               toolText(*chosen, ToolText::unitsNo),
                               toolText(*chosen, ToolText::unitsMatchedUnknown)}));
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_TRUE(list->topLevelItem(0)->toolTip(matched).contains(local(spring)));
        EXPECT_TRUE(list->topLevelItem(1)->toolTip(matched).contains(local(spring.addDays(1))));
        EXPECT_EQ(list->topLevelItem(2)->toolTip(matched), QString());
        window.reset();
    }
}

// "Connect" reaches the chosen unit as the window's own controls would: a
// unit of the relay closes the port and puts its server and user id in the
// internet page; a unit whose by-id link is a port that is there opens that
// port; a unit the registry knows no way to, or whose adapter is not plugged
// in, is said in the window, and nothing changes.
TEST_F(UnitsWindowTest, ConnectReachesTheUnitAsTheWindowsOwnControlsWould) {
    simulateDevice(3);
    const QString adapter = data_.filePath(QStringLiteral("usb-FTDI_FT232R_A50285BI-if00-port0"));
    const QString unplugged = data_.filePath(QStringLiteral("usb-FTDI_FT232R_B7742QX1-if00-port0"));
    {
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ports/byId/com3"), adapter);
    }
    {
        UnitRegistry registry;
        ASSERT_TRUE(registry.open(registryPath_).ok());
        UnitRegistry::Unit relay = unit(QStringLiteral("A relé"), QString(), QString());
        relay.relayUserId = QStringLiteral("356938035643809");
        relay.relayServer = QStringLiteral("relay.example.cz");
        UnitRegistry::Unit serial = unit(QStringLiteral("B port"), QString(), QString());
        serial.portLink = adapter;
        UnitRegistry::Unit nowhere = unit(QStringLiteral("C nikde"), QString(), QString());
        UnitRegistry::Unit away = unit(QStringLiteral("D odpojená"), QString(), QString());
        away.portLink = unplugged;
        for (UnitRegistry::Unit* each : {&relay, &serial, &nowhere, &away})
            ASSERT_TRUE(registry.addUnit(*each).ok());
    }
    useRegistry(registryPath_);
    UnitsWindow& units = openUnits();
    MainWindow& w = *window;
    ASSERT_TRUE(Wait::forMs([&] { return w.link().portOpen(); }, conditionBound));
    QTreeWidget* list = units.unitList();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const auto connectTo = [&](int row) {
        list->setCurrentItem(list->topLevelItem(row));
        EXPECT_TRUE(units.connectButton()->isEnabled());
        units.connectButton()->click();
    };
    const auto field = [&](const char* box) {
        return w.internetPage()->findChild<QLineEdit*>(QLatin1String(box))->text();
    };

    connectTo(0);
    EXPECT_TRUE(Wait::forMs([&] { return !w.link().portOpen(); }, conditionBound));
    EXPECT_EQ(field("1021"), QStringLiteral("relay.example.cz"));
    EXPECT_EQ(field("1022"), QStringLiteral("356938035643809"));
    EXPECT_EQ(units.failureText(), QString());

    connectTo(1);
    EXPECT_TRUE(Wait::forMs([&] { return w.link().portOpen(); }, conditionBound));
    EXPECT_EQ(units.failureText(), QString());

    connectTo(2);
    EXPECT_EQ(
        units.failureText(),
        toolText(Edition::czech(), ToolText::unitsConnectNoRoute).arg(QStringLiteral("C nikde")));
    connectTo(3);
    EXPECT_EQ(units.failureText(), toolText(Edition::czech(), ToolText::unitsConnectPortAbsent)
                                       .arg(QStringLiteral("D odpojená"), unplugged));
    EXPECT_TRUE(w.link().portOpen());
}

// A registry that cannot be opened: the window says why and what to do, in
// the edition's words, and lists nothing.
TEST_F(UnitsWindowTest, ARegistryThatCannotBeOpenedIsExplainedInTheWindow) {
    QFile blocker(data_.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        const char* what;
        QString url;
    };
    const Case cases[] = {
        {"password in the address", QStringLiteral("postgresql://tech:secret@db.example/fleet")},
        {"no such scheme", QStringLiteral("mysql://db.example/fleet")},
        {"a folder that is a file", blocker.fileName() + QStringLiteral("/units.sqlite")},
    };
    for (const Case& c : cases) {
        for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
            useRegistry(c.url);
            UnitRegistry expected;
            const QString reason = expected.text(expected.open(c.url), *chosen);
            ASSERT_FALSE(reason.isEmpty()) << c.what;
            UnitsWindow& units = openUnits(*chosen);
            EXPECT_EQ(units.failureText(), reason) << c.what;
            EXPECT_TRUE(units.isVisible()) << c.what;
            EXPECT_EQ(units.unitList()->topLevelItemCount(), 0) << c.what;
            units.searchField()->setText(QStringLiteral("603"));
            EXPECT_EQ(units.failureText(), reason) << c.what;
            window.reset();
        }
    }
}

// Every control of the units window that the keyboard or a screen reader
// reaches has a name, and no two share one.
TEST_F(UnitsWindowTest, EveryControlHasANameOfItsOwn) {
    useRegistry(registryPath_);
    for (const Edition* chosen : {&Edition::czech(), &Edition::english()}) {
        UnitsWindow& units = openUnits(*chosen);
        QStringList names;
        for (QWidget* widget : units.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&units)) continue;
            const bool reachable =
                (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractItemView*>(widget);
            if (!reachable || qobject_cast<QAbstractItemView*>(widget->parentWidget())) continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
            EXPECT_FALSE(name.isEmpty())
                << widget->objectName().toStdString() << ' ' << widget->metaObject()->className();
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            names << name;
        }
        EXPECT_GE(names.size(), 4);
        window.reset();
    }
}

} // namespace
