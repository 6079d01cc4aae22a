// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/HistoryEvents.h"
#include "texts/Edition.h"

#include <QAbstractTableModel>
#include <array>

// The events shown, as rows of time, event and number, for the list beside
// the timeline. Rows are made as the list asks for them, so a new filter
// costs a reset, not 768 rows; unauthorised calls stand out in red and bold,
// an impossible time in red.
class HistoryEventModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit HistoryEventModel(const Edition& edition, QObject* parent = nullptr);

    // The events, and the indices of those shown (count of them); both stay
    // the caller's and must live as long as they are shown.
    void show(const HistoryEvents* events, const uint16_t* shown, std::size_t count);
    // The time of a row as the list shows it.
    QString timeText(const HistoryEvent& event) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const Edition& edition_;
    const HistoryEvents* events_ = nullptr;
    const uint16_t* shown_ = nullptr;
    int count_ = 0;
    std::array<QString, HistoryEvent::kindCount> kindNames_;
    std::array<QString, 3> heads_;
};
