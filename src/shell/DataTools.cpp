// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataTools.h"

#include "MenuKeys.h"
#include "SettingsFiles.h"
#include "UnitsWindow.h"
#include "device/BackupStore.h"
#include "device/DeviceLink.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/Settings.h"
#include "texts/ToolTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

// Builds the menu bar and passes its commands on to the helpers for backups, comparison and number
// lists, which work on the host's one link. The constructor makes the helpers first, since the
// write flow takes a reference to the backups, and then the menus. The switches and the units
// command are added later by the window, and the order of those calls is their order in the file
// menu. Commands that must wait for the link gather in linkCommands_, which is checked whenever
// that menu opens.
DataTools::DataTools(PageHost& host, SettingsFiles& files, ConfigurationPage& configuration,
                     QWidget* window)
    : host_(host), files_(files), backups_(host, files), writes_(host, backups_),
      compare_(host, files), numberFiles_(host, configuration), closeGuard_(host, files),
      window_(window) {
    buildMenus(window);
}

// The menu is the connection's context, so the connection ends with the menu. The lambda holds
// this, so no command may be triggered once the DataTools is gone.
QAction* DataTools::command(QMenu* menu, const char* name, ToolText caption,
                            void (DataTools::*run)()) {
    QAction* action = menu->addAction(toolText(host_.edition(), caption));
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, menu, [this, run] { (this->*run)(); });
    return action;
}

namespace {
// A menu's title with its access key before the first letter key: letters
// the pages' buttons and the window's own keys leave free in each edition
// (Alt+S and Alt+N are the configuration page's in the Czech edition).
QString menuTitle(const QString& title, QChar key) {
    QString marked = title;
    // A capital matches too, and only the first match gets the marker: "Soubor" with 'o' has it at
    // 1 and becomes "S&oubor". Where the title lacks the letter, the marker goes in front and the
    // first character becomes the key.
    const qsizetype at = marked.indexOf(key, 0, Qt::CaseInsensitive);
    marked.insert(at < 0 ? 0 : at, QLatin1Char('&'));
    return marked;
}
} // namespace

void DataTools::buildMenus(QWidget* window) {
    const Edition& chosen = host_.edition();
    menuBar_ = new QMenuBar(window);
    menuBar_->setObjectName(QStringLiteral("menuBar"));

    const bool czech = chosen.language == Edition::Language::czech;
    QMenu* file =
        menuBar_->addMenu(menuTitle(toolText(chosen, ToolText::menuFile), czech ? u'o' : u'f'));
    file->setObjectName(QStringLiteral("fileMenu"));
    // What goes into linkCommands_ is greyed out during a transfer; a new command that needs the
    // link belongs there as well.
    linkCommands_ << command(file, "backUpUnit", ToolText::menuBackUp, &DataTools::backUpUnit)
                  << command(file, "restoreFromBackup", ToolText::menuRestore,
                             &DataTools::restoreFromBackup);
    file->addSeparator();
    linkCommands_ << command(file, "exportNumbers", ToolText::menuExportCsv,
                             &DataTools::exportNumbers);
    linkCommands_ << command(file, "exportNumbersForExcel", ToolText::menuExportCsvExcel,
                             &DataTools::exportNumbersForExcel);
    // The tick the exports follow.
    usedSlotsOnly_ = file->addAction(toolText(chosen, ToolText::menuCsvUsedOnly));
    usedSlotsOnly_->setObjectName(QStringLiteral("usedSlotsOnly"));
    // Starts unticked. It is not among linkCommands_, so it can be set during a transfer, and it
    // is read only when an export runs.
    usedSlotsOnly_->setCheckable(true);
    linkCommands_ << command(file, "importNumbers", ToolText::menuImportCsv,
                             &DataTools::importNumbers);
    file->addSeparator();
    linkCommands_ << command(file, "compareWithUnit", ToolText::menuCompare,
                             &DataTools::compareWithUnit);
    // The link's state is read just before the menu shows, so the link need not report its changes
    // here.
    QObject::connect(file, &QMenu::aboutToShow, menuBar_, [this] { showAvailability(); });

    QMenu* help =
        menuBar_->addMenu(menuTitle(toolText(chosen, ToolText::menuHelp), czech ? u'p' : u'h'));
    help->setObjectName(QStringLiteral("helpMenu"));
    command(help, "keyboardShortcuts", ToolText::menuKeyboardShortcuts, &DataTools::showKeys);
    command(help, "about", ToolText::menuAbout, &DataTools::showAbout);
}

void DataTools::addTraceSwitch(bool on, std::function<void(bool)> flip) {
    // The menu is found by the object name given in buildMenus. If the two names differ, the entry
    // is left out without a message.
    auto* file = menuBar_->findChild<QMenu*>(QStringLiteral("fileMenu"));
    if (file == nullptr) return;
    file->addSeparator();
    QAction* trace = file->addAction(toolText(host_.edition(), ToolText::menuTrace));
    trace->setObjectName(QStringLiteral("supportTrace"));
    trace->setCheckable(true);
    // Set before the connection is made, so showing the stored state does not call flip.
    trace->setChecked(on);
    QObject::connect(trace, &QAction::toggled, menuBar_, std::move(flip));
}

void DataTools::addChangesOnlySwitch(bool on, std::function<void(bool)> flip) {
    auto* file = menuBar_->findChild<QMenu*>(QStringLiteral("fileMenu"));
    if (file == nullptr) return;
    // No separator goes before it: called after addTraceSwitch, it joins the trace switch in one
    // group.
    QAction* changesOnly = file->addAction(toolText(host_.edition(), ToolText::menuChangesOnly));
    changesOnly->setObjectName(QStringLiteral("writeChangesOnly"));
    changesOnly->setCheckable(true);
    changesOnly->setChecked(on);
    QObject::connect(changesOnly, &QAction::toggled, menuBar_, std::move(flip));
}

void DataTools::addUnitsCommand() {
    auto* file = menuBar_->findChild<QMenu*>(QStringLiteral("fileMenu"));
    if (file == nullptr) return;
    file->addSeparator();
    // Kept out of linkCommands_, so the units window can be opened while a transfer runs.
    command(file, "units", ToolText::menuUnits, &DataTools::openUnits);
}

void DataTools::openUnits() {
    // The window deletes itself on close, which makes the QPointer null, so the next call builds a
    // new one. While it is open, the same one is used.
    if (unitsWindow_.isNull()) {
        unitsWindow_ = new UnitsWindow(host_.edition(), host_.settings().registryUrl, window_);
        unitsWindow_->setAttribute(Qt::WA_DeleteOnClose);
        UnitsWindow::Tools tools;
        tools.compareBackups = [this](const SettingsImage& older, const SettingsImage& newer,
                                      const QString& name) {
            compare_.compareBackups(older, newer, name);
        };
        tools.compareWithUnit = [this](const SettingsImage& backup, const QString& name) {
            compare_.compareWithBackup(backup, name);
        };
        tools.restoreToUnit = [this](const SettingsImage& backup, const QString& name) {
            // The greying of the menu does not reach this window, so the link is checked here;
            // during a transfer the call does nothing.
            if (!host_.link().busy()) backups_.writeToUnit(backup, name, writes_);
        };
        // Taken as it stands now: setUnitConnect must come before the first opening, and a later
        // change reaches only the next window built.
        tools.connect = unitConnect_;
        tools.exportBackup = [this](const SettingsImage& backup) { files_.saveImage(backup); };
        unitsWindow_->setTools(std::move(tools));
        // The files of the backups folder come in once; later opens find them known.
        unitsWindow_->importBackups(BackupStore(host_.programFolder()));
    }
    // show() does nothing for a window already visible, so the other two bring it forward and ask
    // for the focus.
    unitsWindow_->show();
    unitsWindow_->raise();
    unitsWindow_->activateWindow();
}

void DataTools::showAvailability() {
    const bool free = !host_.link().busy();
    for (QAction* action : std::as_const(linkCommands_))
        action->setEnabled(free);
}

void DataTools::exportNumbers() {
    numberFiles_.exportNumbers(usedSlotsOnly_->isChecked());
}

void DataTools::exportNumbersForExcel() {
    // The same export and the same tick as the plain command; only the second argument selects the
    // Excel form.
    numberFiles_.exportNumbers(usedSlotsOnly_->isChecked(), true);
}

void DataTools::showKeys() {
    // The list is gathered from the window and its menu bar at each call, so it shows the keys as
    // they are now.
    host_.prompts().showList(toolText(host_.edition(), ToolText::menuKeyboardShortcuts),
                             keyList(*window_, *menuBar_, host_.edition()), {});
}

void DataTools::showAbout() {
    host_.prompts().message(
        toolText(host_.edition(), ToolText::aboutText)
            .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
}

// Null before the first opening and again after the window is closed, so callers must check it.
UnitsWindow* DataTools::unitsWindow() const {
    return unitsWindow_;
}
