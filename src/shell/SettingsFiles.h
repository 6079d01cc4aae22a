// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <cstddef>

class InternetPage;
class WeekProgramPage;
class ConfigurationPage;
class PageHost;
class SettingsImage;
class QTabWidget;
class QWidget;

// A settings file: the configuration, the number list, the server settings
// and the week program, one block after another exactly as the pages would
// write them to the device, with nothing around them (SettingsImage). Neither
// command talks to the device; the sheet shows each page while its blocks
// move. The backups, the comparison with a unit and the close guard move the
// same four blocks between the pages and an image through here.
class SettingsFiles {
  public:
    SettingsFiles(PageHost& host, QTabWidget& sheet, ConfigurationPage& configuration,
                  WeekProgramPage& weekProgram, InternetPage& internet);

    // Button 1015: the pages into a file the user names.
    void saveSettingsFile();
    // An image (a backup of the registry) into a settings file the user
    // names, as "ulož nastavení" saves the pages; the pages do not change.
    void saveImage(const SettingsImage& image);
    // Button 1014: a file the user picks into the pages. A file that is not
    // exactly the edition's size is refused before any page changes: files of
    // the other edition, cut short or grown would shift every block after the
    // first.
    void readSettingsFile();

    // The four blocks as the pages would write them to a unit, collected from
    // their controls (the check boxes of the selected number too); with
    // showPages the sheet shows each page while its blocks move. The link
    // must be free: the week program passes through the transfer buffer.
    void collectImage(SettingsImage& image, bool showPages);
    // The four blocks into the pages through the transfer buffer, each page
    // shown in turn; the pages then hold no edits. The link must be free.
    void takeImage(const SettingsImage& image);

    // Whether the pages hold edits that neither the unit nor a file has,
    // and the names of their blocks, in the order of the file.
    QStringList editedBlocks() const;
    // The pages' data are in a file now.
    void markPagesSaved();

    // programFolder + "config/", where the dialogs start.
    QString folder() const;

  private:
    void showPage(QWidget* page, bool shown = true);

    PageHost& host_;
    QTabWidget& sheet_;
    ConfigurationPage& configuration_;
    WeekProgramPage& weekProgram_;
    InternetPage& internet_;
};
