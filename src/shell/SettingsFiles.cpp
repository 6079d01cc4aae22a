// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFiles.h"

#include "device/DeviceLink.h"
#include "device/SettingsImage.h"
#include "device/UnitBlocks.h"
#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "pages/WeekProgramPage.h"
#include "platform/PrivateFiles.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <memory>

namespace {
const QString settingsFilter = QStringLiteral("MyType Files (*.cfg);;All Files (*)");
// Held without the dot, which is put in where a path is completed.
const QString settingsSuffix = QStringLiteral("cfg");
} // namespace

SettingsFiles::SettingsFiles(PageHost& host, QTabWidget& sheet, ConfigurationPage& configuration,
                             WeekProgramPage& weekProgram, InternetPage& internet)
    : host_(host), sheet_(sheet), configuration_(configuration), weekProgram_(weekProgram),
      internet_(internet) {}

QString SettingsFiles::folder() const {
    return host_.programFolder() + QStringLiteral("config/");
}

// With shown false the sheet stays on its page, so blocks can be collected without the user seeing
// a change.
void SettingsFiles::showPage(QWidget* page, bool shown) {
    if (!shown) return;
    sheet_.setCurrentWidget(page);
    // The user sees each page while its blocks move.
    sheet_.repaint();
}

// Each page first gathers its controls into its block, and only then is the block copied into the
// image.
void SettingsFiles::collectImage(SettingsImage& image, bool showPages) {
    showPage(&configuration_, showPages);
    configuration_.collectConfiguration();
    image.configuration = configuration_.configurationBlock();
    // The check boxes of the selected number are stored first, as the page's
    // own save numbers does, so the image holds the flags the user sees.
    configuration_.numberSelectionChanged();
    configuration_.collectNumberList();
    image.numberList = configuration_.numberListBlock();

    showPage(&internet_, showPages);
    internet_.collectServerBlock();
    image.server = internet_.serverBlock();

    showPage(&weekProgram_, showPages);
    weekProgram_.collectOutputDays();
    // Reads what collectOutputDays has just left in the transfer buffer, so nothing that writes to
    // the buffer may come between the two.
    image.weekProgram.take(host_.link().transferBuffer());
    showPage(&configuration_, showPages);
}

// The buffer holds one block at a time: each is copied in and taken by its page before the next
// copy overwrites it.
void SettingsFiles::takeImage(const SettingsImage& image) {
    uint8_t* buffer = host_.link().transferBuffer();
    showPage(&configuration_);
    image.configuration.copyTo(buffer);
    configuration_.takeConfiguration();
    // Stores the check boxes of the selected number, so it runs before the new list is taken;
    // afterwards the old boxes could overwrite the new flags.
    configuration_.numberSelectionChanged();
    image.numberList.copyTo(buffer);
    configuration_.takeNumberList();

    showPage(&internet_);
    std::copy(image.server.bytes.begin(), image.server.bytes.end(), buffer);
    internet_.showServerBlock();

    showPage(&weekProgram_);
    image.weekProgram.copyTo(buffer);
    weekProgram_.takeProgram();
    showPage(&configuration_);
    // Comes last, so that edits noted while the pages were being filled are cleared as well.
    markPagesSaved();
}

// Empty when nothing is edited. The configuration page tracks its two blocks apart, so a change in
// the number list alone names just that block.
QStringList SettingsFiles::editedBlocks() const {
    const Edition& chosen = host_.edition();
    QStringList names;
    if (configuration_.configurationEdits().isModified())
        names << UnitBlocks::name(chosen, UnitBlocks::Block::configuration);
    if (configuration_.numberListEdits().isModified())
        names << UnitBlocks::name(chosen, UnitBlocks::Block::numberList);
    if (internet_.isModified()) names << UnitBlocks::name(chosen, UnitBlocks::Block::server);
    if (weekProgram_.isModified())
        names << UnitBlocks::name(chosen, UnitBlocks::Block::weekProgram);
    return names;
}

void SettingsFiles::markPagesSaved() {
    configuration_.markSaved();
    internet_.markSaved();
    weekProgram_.markSaved();
}

void SettingsFiles::saveSettingsFile() {
    // The blocks pass through the transfer buffer that a running transfer uses.
    if (host_.link().busy()) return;
    makePrivateFolder(folder(), true);
    QString path =
        host_.prompts().saveFileName(host_.text(30), folder(), settingsFilter, settingsSuffix);
    if (path.isEmpty()) return;
    // "unit7" becomes "unit7.cfg", while "unit7.bak" keeps the suffix the user typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + settingsSuffix;

    const auto image = std::make_unique<SettingsImage>(host_.edition());
    collectImage(*image, true);
    // keepPrivateIn runs only once the file is written. If either fails, the pages keep their
    // edits marked.
    const bool saved = image->writeFile(path) && keepPrivateIn(path, folder());
    if (saved) markPagesSaved();
    host_.showStatusText(saved ? 31 : 8);
}

// Needs no test for a busy link and marks no page as saved: the blocks come from the given image,
// not from the pages or the transfer buffer.
void SettingsFiles::saveImage(const SettingsImage& image) {
    QDir().mkpath(folder());
    QString path =
        host_.prompts().saveFileName(host_.text(30), folder(), settingsFilter, settingsSuffix);
    // An empty path means that no file was named; the status text then stays as it is.
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + settingsSuffix;
    host_.showStatusText(image.writeFile(path) ? 31 : 8);
}

void SettingsFiles::readSettingsFile() {
    // takeImage will overwrite the transfer buffer, so a running transfer rules out the whole
    // command, before any dialog opens.
    if (host_.link().busy()) return;
    host_.showStatusLine(QString());
    const QString path =
        host_.prompts().openFileName(QString(), folder(), settingsFilter, settingsSuffix);
    if (path.isEmpty()) return;

    const auto image = std::make_unique<SettingsImage>(host_.edition());
    // The file is read into an image of its own, so any other result returns with the pages
    // untouched.
    if (image->readFile(path) != SettingsImage::ReadResult::read) {
        host_.showStatusText(29);
        return;
    }
    takeImage(*image);
    host_.showStatusText(32);
}
