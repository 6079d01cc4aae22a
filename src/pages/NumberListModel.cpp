// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberListModel.h"

// Keeps the list's texts in a fixed array, apart from the block: showTexts fills the array from
// the slots, setData and setText change one row, and collectTexts writes the array back. The row
// count cannot change, so dataChanged is the one signal a view needs, and an edited text reaches
// the block only when collectTexts is called.
NumberListModel::NumberListModel(QObject* parent) : QAbstractListModel(parent) {
    // One shared text: the 2048 rows cost no more than one until they change.
    texts_.fill(NumberListBlock::emptySlotMark);
}

int NumberListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row of this flat list, and a row has no children.
    return parent.isValid() ? 0 : rows;
}

QVariant NumberListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return text(index.row());
}

bool NumberListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // text() and setText() index the array unchecked, so a foreign or out-of-range index has to
    // stop here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
    setText(index.row(), value.toString());
    return true;
}

Qt::ItemFlags NumberListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void NumberListModel::setText(int row, const QString& text) {
    texts_[static_cast<std::size_t>(row)] = text;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void NumberListModel::showTexts(const NumberListBlock& block, CodePage page) {
    for (std::size_t slot = 0; slot < texts_.size(); ++slot)
        texts_[slot] = block.number(slot, page);
    emit dataChanged(index(0), index(rows - 1), {Qt::DisplayRole, Qt::EditRole});
}

void NumberListModel::collectTexts(NumberListBlock& block, CodePage page) const {
    for (std::size_t slot = 0; slot < texts_.size(); ++slot)
        block.setNumber(slot, texts_[slot], page);
}
