#pragma once
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

class InternetPage;
class WeekProgramPage;
class ConfigurationPage;
class PageHost;
class QTabWidget;
class QWidget;

// A settings file: the configuration, the number list, the server settings
// and the week program, one block after another exactly as the pages would
// write them to the device, with nothing around them. Neither command talks
// to the device; the sheet shows each page while its blocks move.
class SettingsFiles {
  public:
    SettingsFiles(PageHost& host, QTabWidget& sheet, ConfigurationPage& configuration,
                  WeekProgramPage& weekProgram, InternetPage& internet);

    // Button 1015: the pages into a file the user names.
    void saveSettingsFile();
    // Button 1014: a file the user picks into the pages. A file that is not
    // exactly the edition's size is refused before any page changes: files of
    // the other edition, cut short or grown would shift every block after the
    // first.
    void readSettingsFile();

    // programFolder + "config/", where the dialogs start.
    QString folder() const;
    // The size of a settings file of this edition (35204 Czech, 35202 English).
    std::size_t fileSize() const;
    static constexpr std::size_t largestFileSize = 35204;

  private:
    void showPage(QWidget* page);
    // Each block through the transfer buffer into the file image, or back.
    void collectBlocks();
    void takeBlocks();

    PageHost& host_;
    QTabWidget& sheet_;
    ConfigurationPage& configuration_;
    WeekProgramPage& weekProgram_;
    InternetPage& internet_;
    // The whole file passes through here, so a file is taken only once all
    // of it has been read.
    std::array<uint8_t, largestFileSize> image_{};
};
