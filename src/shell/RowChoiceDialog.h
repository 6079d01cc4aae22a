// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "texts/Edition.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QTreeWidget;

// One row of a table to choose, such as a backup to load: the rows under
// their headings, the first one chosen at start; a double click or the
// load button takes the chosen row.
class RowChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    RowChoiceDialog(QWidget* parent, const Edition& chosen, const QString& title,
                    const QStringList& headings, const QList<QStringList>& rows);

    // The chosen row's index, -1 when none is chosen.
    int chosenRow() const;

  private:
    QTreeWidget* table_ = nullptr;
};
