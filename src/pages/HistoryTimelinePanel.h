// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/HistoryEvents.h"

#include <QWidget>
#include <array>

class HistoryTimeline;
class PageHost;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class HistoryEventModel;
class QTreeView;

// Beside the history view: the events last read from the unit, filtered by
// kind, by number and by days, counted per day on a timeline, listed, and
// exported as CSV or JSON. The view and its file stay as they are.
class HistoryTimelinePanel : public QWidget {
    Q_OBJECT
  public:
    HistoryTimelinePanel(PageHost& host, QWidget* parent = nullptr);

    // The HistoryBlock at block (HistoryBlock::renderSpan bytes).
    void takeBlock(const uint8_t* block);

    // The filters, as the controls set them.
    void setKindShown(HistoryEvent::Kind kind, bool shown);
    void setNumberPart(const QString& part);
    void chooseDays(qint64 fromDay, qint64 toDay);
    void chooseAllDays();

    const HistoryEvents& events() const { return events_; }
    std::size_t shownCount() const { return shownCount_; }
    const HistoryEvent& shown(std::size_t index) const { return events_.at(shown_[index]); }
    QTreeView* list() const { return list_; }
    HistoryEventModel* model() const { return model_; }
    HistoryTimeline* timeline() const { return timeline_; }
    QLabel* countLabel() const { return count_; }

    // The shown events into a file the user names (QSaveFile: the old file
    // stays when the write fails).
    void exportShown(bool json);

  private:
    void refilter();
    void showList();

    PageHost& host_;
    HistoryEvents events_;
    HistoryFilter filter_;
    std::array<uint16_t, HistoryEvents::capacity> shown_{};
    std::size_t shownCount_ = 0;
    std::array<uint16_t, HistoryEvents::capacity> undated_{}; // the filter without its days

    std::array<QCheckBox*, HistoryEvent::kindCount> kinds_{};
    QLineEdit* number_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    HistoryTimeline* timeline_ = nullptr;
    QTreeView* list_ = nullptr;
    HistoryEventModel* model_ = nullptr;
    QLabel* count_ = nullptr;
    bool settingDays_ = false;
};
