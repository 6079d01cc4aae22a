// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Results as rows of named fields, for -t/--terse and -f/--fields. Terse
// lines hold the values alone, separated by ':' (a ':' or '\' in a value is
// escaped by '\'), so that a script can split them; otherwise the fields'
// names head an aligned table.
class FieldTable {
  public:
    explicit FieldTable(QStringList names) : names_(std::move(names)) {}

    const QStringList& names() const { return names_; }
    void add(QStringList values) { rows_.push_back(std::move(values)); }
    const std::vector<QStringList>& rows() const { return rows_; }
    // The chosen fields (all when none is chosen) in the order chosen.
    QString text(const QStringList& chosen, bool terse) const;

    // The first chosen name that is not among names; empty when all are.
    static QString unknown(const QStringList& chosen, const QStringList& names);

  private:
    QStringList names_;
    std::vector<QStringList> rows_;
};
