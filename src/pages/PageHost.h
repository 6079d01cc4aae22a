#pragma once
#include "device/CommandHost.h"
#include "texts/Edition.h"
#include "texts/Texts.h"

#include <QString>

class DeviceLink;
struct AppSettings;
class Prompts;
class QWidget;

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
    // Called before a page writes a block of a settings file (the
    // configuration, the number list) to the unit: the window may back the
    // unit up first. False: the write must not start (the user or a failed
    // backup stopped it, and the status field says why).
    virtual bool prepareUnitWrite() = 0;

    // Text number of the edition's table.
    QString text(int number) const { return loadText(edition(), number); }
};
