// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryTimelinePanel.h"

#include "HistoryEventModel.h"
#include "HistoryTimeline.h"
#include "PageHost.h"
#include "Prompts.h"
#include "platform/FileReplace.h"
#include "texts/ToolTexts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Builds the panel's controls and keeps one filter, which the kind, number and day controls edit.
// Each change lands in filter_ and ends in refilter, which turns the decoded events into shown_, a
// list of indices into events_, and refreshes the date fields, timeline, count and list. takeBlock
// replaces the events and takes the same path, so the filter outlives a new reading. The export
// uses shown_ as refilter left it. The table here is indexed by the kind's number, so its order
// must follow HistoryEvent::Kind.
constexpr ToolText kindTexts[HistoryEvent::kindCount] = {
    ToolText::historyKindAuthorised, ToolText::historyKindUnauthorised,
    ToolText::historyKindNumberList, ToolText::historyKindSmsIn,
    ToolText::historyKindSmsOut,     ToolText::historyKindUnknown,
};

} // namespace

HistoryTimelinePanel::HistoryTimelinePanel(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("historyTimelinePanel"));
    const Edition& edition = host_.edition();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* kinds = new QGridLayout;
    kinds->setContentsMargins(0, 0, 0, 0);
    kinds->setVerticalSpacing(0);
    for (int kind = 0; kind < HistoryEvent::kindCount; ++kind) {
        auto* box = new QCheckBox(toolText(edition, kindTexts[kind]), this);
        box->setObjectName(QStringLiteral("historyKind%1").arg(kind));
        // Checked before the connect, so that no toggled signal reaches setKindShown while
        // timeline_, model_ and count_ are still null.
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this,
                [this, kind](bool on) { setKindShown(static_cast<HistoryEvent::Kind>(kind), on); });
        kinds->addWidget(box, kind / 2, kind % 2);
        kinds_[static_cast<std::size_t>(kind)] = box;
    }
    column->addLayout(kinds);

    auto* filters = new QHBoxLayout;
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("historyNumber"));
    number_->setAccessibleName(toolText(edition, ToolText::historyNumberFilter));
    number_->setPlaceholderText(toolText(edition, ToolText::historyNumberFilter));
    number_->setClearButtonEnabled(true);
    connect(number_, &QLineEdit::textChanged, this, &HistoryTimelinePanel::setNumberPart);
    column->addWidget(number_);
    const auto dateEdit = [this](const QString& name) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        // Set while nothing is connected yet, so today's date does not become a chosen range.
        edit->setDate(QDate::currentDate());
        return edit;
    };
    filters->addWidget(new QLabel(toolText(edition, ToolText::historyFrom), this));
    from_ = dateEdit(QStringLiteral("historyFrom"));
    from_->setAccessibleName(toolText(edition, ToolText::spokenHistoryFrom));
    filters->addWidget(from_);
    filters->addWidget(new QLabel(toolText(edition, ToolText::historyTo), this));
    to_ = dateEdit(QStringLiteral("historyTo"));
    to_->setAccessibleName(toolText(edition, ToolText::spokenHistoryTo));
    filters->addWidget(to_);
    auto* allDays = new QPushButton(toolText(edition, ToolText::historyAllDays), this);
    allDays->setObjectName(QStringLiteral("historyAllDays"));
    connect(allDays, &QPushButton::clicked, this, &HistoryTimelinePanel::chooseAllDays);
    filters->addWidget(allDays);
    filters->addStretch(1);
    const auto datesEdited = [this] {
        // chooseDays and refilter write these fields too; settingDays_ keeps their writes from
        // coming back as a choice by the user.
        if (!settingDays_) chooseDays(from_->date().toJulianDay(), to_->date().toJulianDay());
    };
    connect(from_, &QDateEdit::dateChanged, this, datesEdited);
    connect(to_, &QDateEdit::dateChanged, this, datesEdited);
    column->addLayout(filters);

    timeline_ = new HistoryTimeline(edition, this);
    connect(timeline_, &HistoryTimeline::dayClicked, this,
            [this](qint64 day) { chooseDays(day, day); });
    column->addWidget(timeline_, 2);

    model_ = new HistoryEventModel(edition, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("historyEvents"));
    list_->setAccessibleName(toolText(edition, ToolText::spokenHistoryEvents));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setModel(model_);
    // Columns as wide as a whole time and a kind's name, whatever the rows.
    const QFontMetrics metrics(list_->font());
    // A default event serves as the sample, since the list has no rows yet. The model must exist
    // by now because it formats the time.
    list_->header()->resizeSection(0, metrics.horizontalAdvance(model_->timeText(HistoryEvent{})) +
                                          16);
    list_->header()->resizeSection(
        1, metrics.horizontalAdvance(toolText(edition, ToolText::historyKindUnauthorised)) + 24);
    column->addWidget(list_, 3);

    auto* bottom = new QHBoxLayout;
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("historyShownCount"));
    bottom->addWidget(count_, 1);
    for (const bool json : {false, true}) {
        auto* button = new QPushButton(
            toolText(edition, json ? ToolText::historyExportJson : ToolText::historyExportCsv),
            this);
        button->setObjectName(json ? QStringLiteral("historyExportJson")
                                   : QStringLiteral("historyExportCsv"));
        connect(button, &QPushButton::clicked, this, [this, json] { exportShown(json); });
        bottom->addWidget(button);
    }
    column->addLayout(bottom);
    // Comes last because refilter uses timeline_, model_ and count_. With no events yet, the date
    // fields keep today's date.
    refilter();
}

void HistoryTimelinePanel::takeBlock(const uint8_t* block) {
    events_.decode(block);
    // The indices in shown_ and undated_ refer to the events just replaced, so they must be
    // computed again before they are used.
    refilter();
}

void HistoryTimelinePanel::setKindShown(HistoryEvent::Kind kind, bool shown) {
    // One bit per kind: kind 2 has the value 4, so hiding it turns a mask of 63 into 59.
    const unsigned bit = 1u << static_cast<unsigned>(kind);
    filter_.kinds = shown ? (filter_.kinds | bit) : (filter_.kinds & ~bit);
    QCheckBox* box = kinds_[static_cast<std::size_t>(kind)];
    // When code calls this method, setChecked fires toggled and re-enters it once with the same
    // values; the box then matches, so it goes no deeper.
    if (box->isChecked() != shown) box->setChecked(shown);
    refilter();
}

void HistoryTimelinePanel::setNumberPart(const QString& part) {
    // Only digits count: "603 12" finds 60312…
    QString digits;
    for (const QChar c : part)
        if (c.isDigit()) digits += c;
    // Setting the field fires textChanged and runs this method again with the same part. That
    // inner call stores the digits and refilters, so the outer one stops at the comparison below.
    if (number_->text() != part) number_->setText(part);
    if (digits == filter_.numberPart) return;
    filter_.numberPart = digits;
    refilter();
}

void HistoryTimelinePanel::chooseDays(qint64 fromDay, qint64 toDay) {
    filter_.dated = true;
    // The ends may come in either order: from day 20 to day 15 becomes 15 to 20, and the fields
    // are set to match.
    filter_.fromDay = std::min(fromDay, toDay);
    filter_.toDay = std::max(fromDay, toDay);
    // Without the flag, the first setDate would call chooseDays with the new start and the old
    // end, overwriting the range before the second field is set.
    settingDays_ = true;
    from_->setDate(QDate::fromJulianDay(filter_.fromDay));
    to_->setDate(QDate::fromJulianDay(filter_.toDay));
    settingDays_ = false;
    refilter();
}

void HistoryTimelinePanel::chooseAllDays() {
    // Only the flag is dropped; refilter then moves the date fields to the span of the events.
    filter_.dated = false;
    refilter();
}

void HistoryTimelinePanel::refilter() {
    shownCount_ = filter_.apply(events_, shown_.data());
    // Without a range the date fields show the days there are.
    if (!filter_.dated && events_.count() > 0) {
        // A last below first means that no valid day was found yet. Days 5, 3 and 9 give 5 to 5,
        // then 3 to 5, then 3 to 9. If no event has a valid time, the date fields stay as they
        // are.
        qint64 first = 0;
        qint64 last = -1;
        for (std::size_t i = 0; i < events_.count(); ++i) {
            const HistoryEvent& event = events_.at(i);
            if (!event.validTime) continue;
            if (last < first) first = last = event.julianDay;
            first = std::min(first, event.julianDay);
            last = std::max(last, event.julianDay);
        }
        if (last >= first) {
            settingDays_ = true;
            from_->setDate(QDate::fromJulianDay(first));
            to_->setDate(QDate::fromJulianDay(last));
            settingDays_ = false;
        }
    }
    // The timeline follows the kinds and the number but not the days, so choosing one day leaves
    // the other bars there to be clicked. The result needs its own array because shown_ still
    // serves the list and the export.
    HistoryFilter undated = filter_;
    undated.dated = false;
    const std::size_t undatedCount = undated.apply(events_, undated_.data());
    timeline_->setEvents(events_, undated_.data(), undatedCount);
    timeline_->setChosenDays(filter_.dated, filter_.fromDay, filter_.toDay);
    count_->setText(toolText(host_.edition(), ToolText::historyShownCount)
                        .arg(shownCount_)
                        .arg(events_.count()));
    showList();
}

void HistoryTimelinePanel::showList() {
    model_->show(&events_, shown_.data(), shownCount_);
}

void HistoryTimelinePanel::exportShown(bool json) {
    const QString suffix = json ? QStringLiteral("json") : QStringLiteral("csv");
    const QString filter = json ? QStringLiteral("JSON (*.json);;All Files (*)")
                                : QStringLiteral("CSV (*.csv);;All Files (*)");
    const QString path =
        host_.prompts().saveFileName(toolText(host_.edition(), ToolText::historyExportTitle),
                                     host_.programFolder(), filter, suffix);
    if (path.isEmpty()) return;
    const QByteArray bytes = json ? HistoryExport::json(events_, shown_.data(), shownCount_)
                                  : HistoryExport::csv(events_, shown_.data(), shownCount_);
    // A failed write ends here, so the line with the path and the count appears only once the file
    // has been replaced.
    if (!replaceFile(path, bytes.constData(), bytes.size())) {
        host_.showStatusText(8);
        return;
    }
    host_.showStatusLine(
        toolText(host_.edition(), ToolText::historyExported).arg(path).arg(shownCount_));
}
