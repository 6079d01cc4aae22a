// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "registry/UnitRegistry.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class BackupStore;
class MessageArea;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTreeWidget;

// The fleet as the registry knows it: units found by name, place, IMEI or a
// telephone number, with the times of their last backup and last write, and
// for the selected unit its backups and its journal, newest first. It only
// reads. A registry that cannot be opened or read says so in full, with its
// remedy, in the window itself.
class UnitsWindow : public QWidget {
    Q_OBJECT
  public:
    // Opens the registry at url (the setting registry/url; empty: the embedded one).
    UnitsWindow(const Edition& chosen, const QString& url, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QTreeWidget* unitList() const { return units_; }
    QTreeWidget* backupList() const { return backups_; }
    QTreeWidget* journalList() const { return journal_; }
    QPlainTextEdit* journalChanges() const { return writeChanges_; }
    // The registry's failure shown now; empty when there is none.
    QString failureText() const;

    // What the main window does with a backup of the registry; the window's
    // buttons for it are shown once given. name: the backup in words.
    struct Tools {
        // Two backups, the older first, compared as the data tools compare.
        std::function<void(const SettingsImage& older, const SettingsImage& newer,
                           const QString& name)>
            compareBackups;
        // The unit is read and compared with the backup.
        std::function<void(const SettingsImage& backup, const QString& name)> compareWithUnit;
        // The backup to the unit through the window's guarded restore.
        std::function<void(const SettingsImage& backup, const QString& name)> restoreToUnit;
        // The window reaches the unit as its own controls would: the port of
        // its by-id link when present, else its relay route. Empty when it
        // did; otherwise why not.
        std::function<QString(const UnitRegistry::Unit& unit)> connect;
        // The backup into a settings file, the format the window reads.
        std::function<void(const SettingsImage& backup)> exportBackup;
    };
    void setTools(Tools tools);
    QPushButton* compareBackupsButton() const { return compareBackups_; }
    QPushButton* compareWithUnitButton() const { return compareWithUnit_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* connectButton() const { return connect_; }
    QPushButton* exportButton() const { return export_; }

    // Takes in the backup files of the store that the registry does not
    // hold yet, and says how many it took; idempotent.
    void importBackups(const BackupStore& store);

  private:
    void search();
    void showSelected();
    void showWriteChanges();
    // Shows the failure in full; false when there was one.
    bool report(const UnitRegistry::Status& status);
    // Whether the unit held its latest backup when last seen: yes, no, not known.
    QString matchedText(const std::optional<bool>& matched) const;
    void showAvailability();
    // The backups chosen in the list, oldest first.
    std::vector<UnitRegistry::Backup> chosenBackups() const;
    // A chosen backup's blocks; nullopt with the failure shown.
    std::optional<SettingsImage> imageOf(const UnitRegistry::Backup& backup);
    QString nameOf(const UnitRegistry::Backup& backup) const;
    void compareChosen();
    void compareChosenWithUnit();
    void restoreChosen();
    void connectChosen();
    void exportChosen();

    const Edition& edition_;
    UnitRegistry registry_;
    MessageArea* message_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTreeWidget* units_ = nullptr;
    QTreeWidget* backups_ = nullptr;
    QTreeWidget* journal_ = nullptr;
    std::vector<UnitRegistry::UnitSummary> found_;
    std::vector<UnitRegistry::Backup> shownBackups_;
    std::vector<UnitRegistry::JournalEntry> shownJournal_;
    QPlainTextEdit* writeChanges_ = nullptr;
    QPushButton* compareBackups_ = nullptr;
    QPushButton* compareWithUnit_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* export_ = nullptr;
    Tools tools_;
};
