// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/CommandHost.h"
#include "device/UnitWrite.h"
#include "texts/Edition.h"
#include "texts/Texts.h"

#include <QString>
#include <functional>
#include <vector>

class DeviceLink;
struct AppSettings;
class Prompts;
class QWidget;

// A button of a message: its words and what it does.
struct MessageAction {
    QString label;
    std::function<void()> run;
};

// What a page needs of the main window: the device link, the edition, the
// settings, the program folder, the status field, the password and the modal
// questions.
class PageHost : public CommandHost {
  public:
    virtual DeviceLink& link() = 0;
    virtual const Edition& edition() const = 0;
    virtual const AppSettings& settings() const = 0;
    // Where config/, the history folder and internet_log/ live; ends with '/'.
    virtual QString programFolder() const = 0;
    virtual Prompts& prompts() = 0;
    // The caption of the page's tab.
    virtual void setTabCaption(QWidget* page, const QString& caption) = 0;
    // A page's blocks to the unit as one checked write (UnitWrite::perform).
    // guarded (the configuration, the number list): the window may first
    // offer to back the unit up, and the user may cancel. The window shows
    // a write that did not end well in full, with the ways on. True when the
    // unit holds the blocks.
    virtual bool writeToUnit(std::vector<UnitWrite::Block> blocks, bool guarded) = 0;

    // A result the user must read in full (and may act on), beyond the
    // status field: the window's message area.
    virtual void showMessage(const QString& text,
                             const std::vector<MessageAction>& actions = {}) = 0;

    // Text number of the edition's table.
    QString text(int number) const { return loadText(edition(), number); }
};
