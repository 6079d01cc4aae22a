// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/NumberListBlock.h"

#include <QAbstractListModel>
#include <array>

// The entries of the configuration page's number list, one row per slot of
// the NumberListBlock, always exactly 2048 of them. A row holds the text the
// list shows, which may be more than its slot can hold: a text longer than
// 15 characters, or with letters the code page lacks, stays whole in the list
// until the list is next filled from the block; collecting cuts it to what
// the slot holds. The flags are not kept here.
class NumberListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    static constexpr int rows = static_cast<int>(NumberListBlock::slotCount);

    // Every row shows the empty-slot mark.
    explicit NumberListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A row's text; the list itself offers no editing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of a row within 0 to 2047.
    const QString& text(int row) const { return texts_[static_cast<std::size_t>(row)]; }
    void setText(int row, const QString& text);
    // Every row from the texts of the block, announced as one change.
    void showTexts(const NumberListBlock& block, CodePage page);
    // Every row into the text part of the block; its flags stay as they are.
    void collectTexts(NumberListBlock& block, CodePage page) const;

  private:
    std::array<QString, NumberListBlock::slotCount> texts_;
};
