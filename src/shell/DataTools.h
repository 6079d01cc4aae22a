// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "CloseGuard.h"
#include "NumberListFiles.h"
#include "UnitBackups.h"
#include "UnitCompare.h"
#include "UnitWriteFlow.h"
#include "texts/ToolTexts.h"

#include <QList>
#include <QPointer>
#include <functional>

class ConfigurationPage;
class PageHost;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class UnitsWindow;

// The window's data tools and its menu bar: "Soubor" with the backup of the
// unit, the restore from a backup, the comparison with the unit and the
// number list as CSV; "Nápověda" with About. The menus add to the window's
// controls and take none away. The main window hands its write and close
// paths here.
class DataTools {
  public:
    DataTools(PageHost& host, SettingsFiles& files, ConfigurationPage& configuration,
              QWidget* window);

    // Owned by the window; its layout puts it on top.
    QMenuBar* menuBar() const { return menuBar_; }

    // PageHost::writeToUnit: a backup first when one is due, the checked
    // write, its outcome shown.
    bool writeToUnit(std::vector<UnitWrite::Block> blocks, bool guarded) {
        return writes_.write(std::move(blocks), guarded);
    }
    // The window's close paths: no edit lost without asking.
    bool mayClose() const { return closeGuard_.mayClose(); }
    // The switch of the support trace, last in "Soubor": on as given, and
    // switch(on) called when the user flips it.
    void addTraceSwitch(bool on, std::function<void(bool)> flip);
    // The switch of "write only what changed" (whole blocks when off).
    void addChangesOnlySwitch(bool on, std::function<void(bool)> flip);
    // "Units…", last in "Soubor": the units window on the registry of the
    // setting registry/url, one for the window, brought up again when open.
    void addUnitsCommand();
    // The units window, once opened.
    UnitsWindow* unitsWindow() const;
    // How the window reaches a unit of the registry (UnitsWindow::Tools::connect).
    void setUnitConnect(std::function<QString(const UnitRegistry::Unit&)> connect) {
        unitConnect_ = std::move(connect);
    }

  private:
    void buildMenus(QWidget* window);
    QAction* command(QMenu* menu, const char* name, ToolText caption, void (DataTools::*run)());
    // Commands wait while a transfer holds the link, as the buttons do.
    void showAvailability();

    void backUpUnit() { backups_.backUpUnit(); }
    void restoreFromBackup() { backups_.restoreFromBackup(writes_); }
    void compareWithUnit() { compare_.compareWithUnit(); }
    void exportNumbers();
    void exportNumbersForExcel();
    void importNumbers() { numberFiles_.importNumbers(); }
    void showAbout();
    // Help: every key of the window.
    void showKeys();
    void openUnits();

    PageHost& host_;
    SettingsFiles& files_;
    UnitBackups backups_;
    UnitWriteFlow writes_;
    UnitCompare compare_;
    NumberListFiles numberFiles_;
    CloseGuard closeGuard_;
    QMenuBar* menuBar_ = nullptr;
    QAction* usedSlotsOnly_ = nullptr;
    QList<QAction*> linkCommands_;
    QWidget* window_; // the window whose keys the help lists
    QPointer<UnitsWindow> unitsWindow_;
    std::function<QString(const UnitRegistry::Unit&)> unitConnect_;
};
