// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "registry/UnitRegistry.h"

#include <QWidget>
#include <optional>
#include <vector>

class MessageArea;
class QLineEdit;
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
    // The registry's failure shown now; empty when there is none.
    QString failureText() const;

  private:
    void search();
    void showSelected();
    // Shows the failure in full; false when there was one.
    bool report(const UnitRegistry::Status& status);
    QString reasonText(UnitRegistry::BackupReason reason) const;
    // Whether the unit held its latest backup when last seen: yes, no, not known.
    QString matchedText(const std::optional<bool>& matched) const;

    const Edition& edition_;
    UnitRegistry registry_;
    MessageArea* message_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTreeWidget* units_ = nullptr;
    QTreeWidget* backups_ = nullptr;
    QTreeWidget* journal_ = nullptr;
    std::vector<UnitRegistry::UnitSummary> found_;
};
