// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryEventModel.h"

#include "texts/ToolTexts.h"

#include <QColor>
#include <QFont>

namespace {

// Indexed by the numeric value of HistoryEvent::Kind, so the order here must follow that
// enumeration and a new kind needs its text at the matching place.
constexpr ToolText eventKindTexts[HistoryEvent::kindCount] = {
    ToolText::historyKindAuthorised, ToolText::historyKindUnauthorised,
    ToolText::historyKindNumberList, ToolText::historyKindSmsIn,
    ToolText::historyKindSmsOut,     ToolText::historyKindUnknown,
};

const QColor unauthorisedText(0xb7, 0x1c, 0x1c);

} // namespace

HistoryEventModel::HistoryEventModel(const Edition& edition, QObject* parent)
    : QAbstractTableModel(parent), edition_(edition) {
    // The texts are looked up once here, so data() and headerData() merely index an array while
    // the list scrolls.
    for (int kind = 0; kind < HistoryEvent::kindCount; ++kind)
        kindNames_[static_cast<std::size_t>(kind)] = toolText(edition_, eventKindTexts[kind]);
    heads_ = {toolText(edition_, ToolText::historyColumnTime),
              toolText(edition_, ToolText::historyColumnKind),
              toolText(edition_, ToolText::historyColumnNumber)};
}

void HistoryEventModel::show(const HistoryEvents* events, const uint16_t* shown,
                             std::size_t count) {
    // The pointers are swapped between begin and end of the reset, so an attached view drops its
    // old indexes before it asks for rows of the new selection.
    beginResetModel();
    events_ = events;
    shown_ = shown;
    count_ = static_cast<int>(count);
    endResetModel();
}

QString HistoryEventModel::timeText(const HistoryEvent& event) const {
    // An impossible time loses its first eight characters, and the rest is set into the edition's
    // text for invalid times.
    if (!event.validTime)
        return toolText(edition_, ToolText::historyInvalidTime).arg(event.timeText().mid(8));
    return event.timeText().replace(QLatin1Char('T'), QLatin1Char(' '));
}

int HistoryEventModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : count_;
}

int HistoryEventModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant HistoryEventModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_ || events_ == nullptr) return {};
    // A row is a place in shown_, not in the events: with shown_ = {4, 9, 11}, row 2 shows event
    // 11.
    const HistoryEvent& event = events_->at(shown_[index.row()]);
    const bool unauthorised = event.kind == HistoryEvent::Kind::unauthorisedCall;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return timeText(event);
        case 1:
            return kindNames_[static_cast<std::size_t>(event.kind)];
        default:
            return event.number;
        }
    case Qt::ForegroundRole:
        // An unauthorised call colours its whole row; an invalid time colours just the time cell.
        if (unauthorised || (index.column() == 0 && !event.validTime)) return unauthorisedText;
        return {};
    case Qt::FontRole:
        if (unauthorised) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant HistoryEventModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2)
        return {};
    return heads_[static_cast<std::size_t>(section)];
}
