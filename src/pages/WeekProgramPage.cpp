// SPDX-License-Identifier: GPL-3.0-or-later
#include "WeekProgramPage.h"

#include "NumberedControl.h"
#include "PageHost.h"
#include "Prompts.h"
#include "WeekChart.h"
#include "device/DeviceLink.h"
#include "device/WeekProgramSummary.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using DayRow = std::array<int, WeekProgramBlock::days>;

// Per time column: A start, A end, B start, B end; Monday to Sunday.
constexpr DayRow timeFieldNumbers[WeekProgramBlock::columns] = {
    {1058, 1059, 1060, 1061, 1062, 1063, 1064},
    {1072, 1073, 1074, 1075, 1076, 1077, 1078},
    {1089, 1090, 1091, 1092, 1093, 1094, 1095},
    {1103, 1104, 1105, 1106, 1107, 1108, 1109},
};
// The ">>" left of each time field.
constexpr DayRow slotButtonNumbers[WeekProgramBlock::columns] = {
    {1041, 1042, 1043, 1020, 1048, 1049, 1050},
    {1065, 1066, 1067, 1068, 1069, 1070, 1071},
    {1044, 1045, 1046, 1021, 1080, 1081, 1082},
    {1096, 1097, 1098, 1099, 1100, 1101, 1102},
};
// Per day mask: A output 1, A output 2, B output 1, B output 2.
constexpr DayRow dayBoxNumbers[WeekProgramBlock::masks] = {
    {1127, 1128, 1129, 1130, 1131, 1132, 1133},
    {1134, 1135, 1136, 1137, 1138, 1139, 1140},
    {1155, 1156, 1157, 1158, 1159, 1160, 1161},
    {1162, 1163, 1164, 1165, 1166, 1167, 1168},
};
// Indexed by mask like dayBoxNumbers: A output 1, A output 2, B output 1, B output 2. The numbers
// don't rise with the index, so they can't be worked out from the first one; the texts in the next
// table repeat for programme B.
constexpr int outputHeadNumbers[WeekProgramBlock::masks] = {1205, 1208, 1207, 1209};
constexpr int outputHeadTexts[WeekProgramBlock::masks] = {191, 192, 191, 192};

// Per programme A, B.
constexpr DayRow dayLabelNumbers[2] = {
    {1051, 1052, 1053, 1054, 1055, 1056, 1057},
    {1079, 1083, 1084, 1085, 1086, 1087, 1088},
};
constexpr int programmeGroupNumbers[2] = {1110, 1111};
constexpr int outputGroupNumbers[2] = {1183, 1184};
constexpr int columnHeadNumbers[WeekProgramBlock::columns] = {1119, 1120, 1121, 1122};

namespace WeekProgramControl {
constexpr int hoursEntry = 1113;
constexpr int minutesEntry = 1114;
constexpr int clearEntries = 1115;
constexpr int clearAll = 1112;
constexpr int hoursHead = 1123;
constexpr int minutesHead = 1124;
constexpr int readProgram = 1125;
constexpr int saveProgram = 1126;
} // namespace WeekProgramControl

// The captions that take one fixed text each. The output headings and the day names are left out
// here because setCaptions() fills them in loops; both output frames share text 190.
constexpr Caption weekProgramCaptions[] = {
    {programmeGroupNumbers[0], 177},
    {programmeGroupNumbers[1], 178},
    {WeekProgramControl::clearAll, 179},
    {columnHeadNumbers[0], 180},
    {columnHeadNumbers[1], 181},
    {columnHeadNumbers[2], 182},
    {columnHeadNumbers[3], 183},
    {WeekProgramControl::hoursHead, 184},
    {WeekProgramControl::minutesHead, 185},
    {WeekProgramControl::readProgram, 186},
    {WeekProgramControl::saveProgram, 187},
    {outputGroupNumbers[0], 190},
    {outputGroupNumbers[1], 190},
};

// Wide enough for the widest time a byte can make, "255:255", at any font.
QLineEdit* timeField(int control, QWidget* parent) {
    // Shows a time but takes no typing and no focus. The text is set from block_ by code, and
    // setText() still emits textChanged on a read-only field, which is how the chart learns of a
    // new time.
    auto* field = numbered<QLineEdit>(control, parent);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setFocusPolicy(Qt::NoFocus);
    const QFontMetrics metrics(field->font());
    field->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("255:255")) + 16);
    return field;
}

// One of the two fields the user types into. Its text reaches the program only when a ">>" button
// is pressed and setProgramTime() turns it into a byte. The width is reckoned from the field's own
// font, with room for a sign and four digits.
QLineEdit* entryField(int control, QWidget* parent) {
    auto* field = numbered<QLineEdit>(control, parent);
    field->setAlignment(Qt::AlignCenter);
    const QFontMetrics metrics(field->font());
    field->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("-0000")) + 16);
    return field;
}

} // namespace

// The order matters: setCaptions() and nameControls() work on controls that buildControls() has to
// create first, and showProgram() writes into the same fields and boxes. The page starts from a
// cleared block; nothing is read from the unit until readProgram() runs.
WeekProgramPage::WeekProgramPage(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), command_(host, host.link()) {
    setObjectName(QStringLiteral("WeekProgramPage"));
    buildControls();
    setCaptions();
    nameControls();
    setWindowTitle(host_.text(21));
    host_.setTabCaption(this, host_.text(21));
    block_.clear();
    showProgram();
}

// Both programmes have to be built before the chart, because buildChart() connects to the time
// fields and check boxes that buildProgramme() stores in timeFields_ and dayBoxes_.
void WeekProgramPage::buildControls() {
    auto* page = new QVBoxLayout(this);
    auto* controls = new QHBoxLayout;
    controls->addWidget(buildProgramme(0), 0, Qt::AlignTop);
    controls->addWidget(buildProgramme(1), 0, Qt::AlignTop);
    controls->addWidget(buildEntries());
    controls->addStretch(1);
    page->addLayout(controls);
    page->addWidget(buildChart(), 1);
}

// The chart below the slots, with the copying of a day beside it. The chart
// follows every change of a time field or a check box, whoever made it.
QWidget* WeekProgramPage::buildChart() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    chart_ = new WeekChart(host_.edition(), panel);
    row->addWidget(chart_, 1);
    auto* copying = new QVBoxLayout;
    copyWorkdays_ = new QPushButton(toolText(host_.edition(), ToolText::weekCopyWorkdays), panel);
    copyWorkdays_->setObjectName(QStringLiteral("copyDayToWorkdays"));
    copyAllDays_ = new QPushButton(toolText(host_.edition(), ToolText::weekCopyAllDays), panel);
    copyAllDays_->setObjectName(QStringLiteral("copyDayToAllDays"));
    // Bit 0 is Monday and bit 6 Sunday, as copyDay() tests them: 0x1F sets bits 0 to 4, Monday to
    // Friday, and 0x7F sets all seven. The selected day may be among them, since copyDay() skips
    // the source day.
    constexpr int workdays = 0x1F;
    constexpr int allDays = 0x7F;
    // The day is asked for at the click, not when the connection is made, so the button copies
    // whichever row is selected at that moment.
    connect(copyWorkdays_, &QPushButton::clicked, this,
            [this] { copyDay(chart_->selectedDay(), workdays); });
    connect(copyAllDays_, &QPushButton::clicked, this,
            [this] { copyDay(chart_->selectedDay(), allDays); });
    // The tip names the day that would be copied, so it has to be renewed with each change of the
    // selection. The direct call below sets it for the row selected at the start.
    const auto tips = [this] {
        const QString tip =
            toolText(host_.edition(), ToolText::weekCopyDayTip)
                .arg(WeekProgramSummary::dayName(host_.edition(), chart_->selectedDay()));
        copyWorkdays_->setToolTip(tip);
        copyAllDays_->setToolTip(tip);
    };
    tips();
    connect(chart_, &WeekChart::selectionChanged, this, tips);
    copying->addWidget(copyWorkdays_);
    copying->addWidget(copyAllDays_);
    copying->addStretch(1);
    row->addLayout(copying);

    // The round trip of an edit made in the chart: its signal calls one of these slots, the slot
    // changes block_ or a check box, and the textChanged or toggled signal that follows hands the
    // new program back through showOnChart().
    connect(chart_, &WeekChart::timeEdited, this, &WeekProgramPage::setSlotMinutes);
    connect(chart_, &WeekChart::outputToggled, this, &WeekProgramPage::toggleOutput);
    connect(chart_, &WeekChart::dayCopied, this, &WeekProgramPage::copyDay);
    // textChanged rather than textEdited, because these fields are filled by setText(), which does
    // not emit textEdited. Likewise toggled, unlike clicked, also reports a box changed by
    // setChecked(). Neither is emitted when the value stays the same.
    for (const auto& column : timeFields_)
        for (QLineEdit* field : column)
            connect(field, &QLineEdit::textChanged, this, &WeekProgramPage::showOnChart);
    for (const auto& mask : dayBoxes_)
        for (QCheckBox* box : mask)
            connect(box, &QCheckBox::toggled, this, &WeekProgramPage::showOnChart);
    return panel;
}

// The program as the page shows it: times from block_, output days from the check boxes. A click
// on a box does not touch block_, so the masks in block_ can lag behind until collectOutputDays()
// stores this result.
WeekProgramBlock WeekProgramPage::shownProgram() const {
    WeekProgramBlock shown = block_;
    for (int mask = 0; mask < WeekProgramBlock::masks; ++mask) {
        uint8_t days = 0;
        // Bit number equals day number: with Monday and Wednesday ticked the mask is 1 + 4 = 5.
        for (int day = 0; day < WeekProgramBlock::days; ++day)
            if (dayBoxes_[mask][day]->isChecked()) days |= static_cast<uint8_t>(1u << day);
        shown.setDayMask(mask, days);
    }
    return shown;
}

// Runs once for each field or box that changes, so while showProgram() or copyDay() is at work the
// chart is given half-changed programs in between. The last signal brings the finished one.
void WeekProgramPage::showOnChart() {
    if (chart_ != nullptr) chart_->setProgram(shownProgram());
}

// Splits minutes after midnight into the hour byte and the minute byte of the block: 1350 becomes
// 22 and 30. The value must not be negative, and the range is not checked here.
void WeekProgramPage::setSlotMinutes(int column, int day, int minutes) {
    block_.setTime(column, day, static_cast<uint8_t>(minutes / 60),
                   static_cast<uint8_t>(minutes % 60));
    // Must follow setTime(): the text is made from the stored bytes, and textChanged runs
    // showOnChart() at once, which reads the time from block_ and not from the field.
    timeFields_[column][day]->setText(block_.timeText(column, day));
    edits_.markModified();
}

// Changes the check box and leaves block_ alone, since the boxes hold the current output days. The
// toggled signal then redraws the chart, and saving collects the state from the boxes.
void WeekProgramPage::toggleOutput(int mask, int day) {
    QCheckBox* box = dayBoxes_[mask][day];
    box->setChecked(!box->isChecked());
    edits_.markModified();
}

// Copies both programmes of a day, times and outputs, onto the days whose bits are set. From
// Wednesday (2) with days 0x1F it writes to days 0, 1, 3 and 4.
void WeekProgramPage::copyDay(int from, int days) {
    bool changed = false;
    for (int day = 0; day < WeekProgramBlock::days; ++day) {
        if (day == from || !(days & (1 << day))) continue;
        for (int column = 0; column < WeekProgramBlock::columns; ++column) {
            block_.setTime(column, day, block_.hour(column, from), block_.minute(column, from));
            timeFields_[column][day]->setText(block_.timeText(column, day));
        }
        // Outputs are copied from box to box, because the masks in block_ may not yet have the
        // user's latest ticks.
        for (int mask = 0; mask < WeekProgramBlock::masks; ++mask)
            dayBoxes_[mask][day]->setChecked(dayBoxes_[mask][from]->isChecked());
        // Says that some day was written to, even if it already held the same values. It stays
        // false when days is 0 or names just the source day, and then the page is not marked as
        // modified.
        changed = true;
    }
    if (changed) edits_.markModified();
}

// One programme: a row per day with the day's name, then ">>" and the time
// of the start and of the end, then the check boxes of its two outputs in a
// frame of their own. The frame lies behind the check boxes in the same grid,
// so that they stay in line with the days.
QGroupBox* WeekProgramPage::buildProgramme(int programme) {
    auto* group = numbered<QGroupBox>(programmeGroupNumbers[programme], this);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    // The order is relied on below: each ">>" column stands directly before its field column, and
    // the two output columns lie between frameLeft and frameRight.
    enum Column {
        dayName,
        startButton,
        startField,
        endButton,
        endField,
        frameLeft,
        out1,
        out2,
        frameRight
    };
    constexpr int headRow = 1;
    constexpr int firstDayRow = 2;

    // Created before the headings and check boxes of the same parent, so Qt stacks it beneath
    // them; added later, it would cover the boxes and take their clicks. It spans rows 0 to 8 (two
    // rows above the seven days) and the four columns from frameLeft to frameRight.
    grid->addWidget(numbered<QGroupBox>(outputGroupNumbers[programme], group), 0, frameLeft,
                    firstDayRow + WeekProgramBlock::days, frameRight - frameLeft + 1);
    grid->setColumnMinimumWidth(frameLeft, 8);
    grid->setColumnMinimumWidth(frameRight, 8);
    // Row 0 holds nothing but the top of the output frame. Without a height of its own it would
    // leave the frame's title no room above the headings.
    grid->setRowMinimumHeight(0, QFontMetrics(group->font()).height());

    // Programme A has the indices 0 and 1, programme B 2 and 3. They serve as time columns (start,
    // end) and, further down, as masks (output 1, output 2).
    const int columns[2] = {2 * programme, 2 * programme + 1};
    const int fieldColumns[2] = {startField, endField};
    const int outColumns[2] = {out1, out2};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(numbered<QLabel>(columnHeadNumbers[columns[i]], group), headRow,
                        fieldColumns[i], Qt::AlignHCenter);
        grid->addWidget(numbered<QLabel>(outputHeadNumbers[columns[i]], group), headRow,
                        outColumns[i], Qt::AlignHCenter);
    }
    for (int day = 0; day < WeekProgramBlock::days; ++day) {
        const int row = firstDayRow + day;
        grid->addWidget(numbered<QLabel>(dayLabelNumbers[programme][day], group), row, dayName);
        for (int i = 0; i < 2; ++i) {
            const int column = columns[i];
            auto* slot =
                numbered<QPushButton>(slotButtonNumbers[column][day], QStringLiteral(">>"), group);
            slot->setMaximumWidth(slot->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 20);
            // column and day are captured by value, because both are gone by the time the button
            // is clicked.
            connect(slot, &QPushButton::clicked, this,
                    [this, column, day] { setProgramTime(column, day); });
            grid->addWidget(slot, row, fieldColumns[i] - 1);
            timeFields_[column][day] = timeField(timeFieldNumbers[column][day], group);
            grid->addWidget(timeFields_[column][day], row, fieldColumns[i]);

            const int mask = columns[i]; // masks follow the same order: A1, A2, B1, B2
            dayBoxes_[mask][day] = numbered<QCheckBox>(dayBoxNumbers[mask][day], group);
            // The boxes can be ticked directly by the user, so they are registered with edits_.
            // The time fields can't be typed into; the methods that change a time call
            // markModified() themselves.
            edits_.watch(dayBoxes_[mask][day]);
            grid->addWidget(dayBoxes_[mask][day], row, outColumns[i], Qt::AlignHCenter);
        }
    }
    return group;
}

// The hour and minute entries with their zero button, and below them the commands for the whole
// program. A time is typed here once and can then be put into several slots with their ">>"
// buttons.
QWidget* WeekProgramPage::buildEntries() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* entries = new QGridLayout;
    entries->addWidget(numbered<QLabel>(WeekProgramControl::hoursHead, panel), 0, 0,
                       Qt::AlignHCenter);
    entries->addWidget(numbered<QLabel>(WeekProgramControl::minutesHead, panel), 0, 1,
                       Qt::AlignHCenter);
    hoursEntry_ = entryField(WeekProgramControl::hoursEntry, panel);
    minutesEntry_ = entryField(WeekProgramControl::minutesEntry, panel);
    entries->addWidget(hoursEntry_, 1, 0);
    entries->addWidget(minutesEntry_, 1, 1);
    auto* zero =
        numbered<QPushButton>(WeekProgramControl::clearEntries, QStringLiteral("0"), panel);
    connect(zero, &QPushButton::clicked, this, &WeekProgramPage::clearEntries);
    entries->addWidget(zero, 2, 0, 1, 2);
    column->addLayout(entries);
    column->addSpacing(12);

    // The buttons appear from top to bottom in the order of this table. Each method takes no
    // arguments, so the checked state that clicked carries is dropped by the connection.
    const std::pair<int, void (WeekProgramPage::*)()> commands[] = {
        {WeekProgramControl::clearAll, &WeekProgramPage::clearAll},
        {WeekProgramControl::readProgram, &WeekProgramPage::readProgram},
        {WeekProgramControl::saveProgram, &WeekProgramPage::saveProgram},
    };
    for (const auto& [control, action] : commands) {
        auto* button = numbered<QPushButton>(control, panel);
        connect(button, &QPushButton::clicked, this, action);
        column->addWidget(button);
    }
    column->addStretch(1);
    return panel;
}

// The leading :: is needed: inside the class the plain name finds this method, which hides the
// free function that takes the table.
void WeekProgramPage::setCaptions() {
    ::setCaptions(this, host_.edition(), weekProgramCaptions);
    for (int mask = 0; mask < WeekProgramBlock::masks; ++mask)
        setControlText(this, host_.edition(), outputHeadNumbers[mask], outputHeadTexts[mask]);
    // The day names are consecutive texts from 170 for Monday to 176 for Sunday, and both
    // programmes use the same ones.
    for (int programme = 0; programme < 2; ++programme)
        for (int day = 0; day < WeekProgramBlock::days; ++day)
            setControlText(this, host_.edition(), dayLabelNumbers[programme][day], 170 + day);
}

// Each time, button and check box of the grid says its programme, its day
// and what it is: the captions alone (">>", a bare box) repeat in every row.
void WeekProgramPage::nameControls() {
    const Edition& edition = host_.edition();
    static constexpr ToolText dayNames[WeekProgramBlock::days] = {
        ToolText::compareMonday,   ToolText::compareTuesday, ToolText::compareWednesday,
        ToolText::compareThursday, ToolText::compareFriday,  ToolText::compareSaturday,
        ToolText::compareSunday};
    // One index runs over time columns and output masks together, which works only while there are
    // as many masks as columns and both keep the order A, A, B, B. Index 3, for example, takes
    // text 177 + 1 = 178, the end time and output 2.
    for (int column = 0; column < WeekProgramBlock::columns; ++column) {
        // Columns and masks alike: A start / A output 1, A end / A output 2, B …
        const QString programme = loadText(edition, 177 + column / 2).trimmed();
        const QString edge =
            toolText(edition, column % 2 == 0 ? ToolText::spokenStart : ToolText::spokenEnd);
        for (int day = 0; day < WeekProgramBlock::days; ++day) {
            const QString dayName = toolText(edition, dayNames[day]);
            const QString time =
                programme + QStringLiteral(", ") + edge + QStringLiteral(", ") + dayName;
            timeFields_[column][day]->setAccessibleName(time);
            // The ">>" buttons are not kept in a member, unlike the fields and boxes, so they are
            // reached through their control numbers.
            setSpokenName(this, slotButtonNumbers[column][day],
                          toolText(edition, ToolText::spokenSetTime).arg(time));
            // Each arg() fills the lowest-numbered place marker left, so %1 is the programme, %2
            // the output number and %3 the day. A text may put them in another order but has to
            // keep these numbers.
            dayBoxes_[column][day]->setAccessibleName(
                toolText(edition, ToolText::spokenProgramDayOutput)
                    .arg(programme)
                    .arg(column % 2 + 1)
                    .arg(dayName));
        }
    }
    hoursEntry_->setAccessibleName(toolText(edition, ToolText::spokenHoursEntry));
    minutesEntry_->setAccessibleName(toolText(edition, ToolText::spokenMinutesEntry));
    setSpokenName(this, WeekProgramControl::clearEntries,
                  toolText(edition, ToolText::spokenClearEntries));
}

// Writes block_ into all time fields and check boxes, so ticks not yet collected into block_ are
// lost. It does not settle whether the page counts as modified; clearAll() and readProgram() do
// that after the call.
void WeekProgramPage::showProgram() {
    for (int day = 0; day < WeekProgramBlock::days; ++day) {
        for (int column = 0; column < WeekProgramBlock::columns; ++column)
            timeFields_[column][day]->setText(block_.timeText(column, day));
        for (int mask = 0; mask < WeekProgramBlock::masks; ++mask)
            dayBoxes_[mask][day]->setChecked(block_.switchesOn(mask, day));
    }
}

void WeekProgramPage::setProgramTime(int column, int day) {
    block_.setTime(column, day, programByteFromText(hoursEntry_->text()),
                   programByteFromText(minutesEntry_->text()));
    // Shows the time as read back from the block, so the field gives the bytes that were stored
    // and not the text as typed.
    timeFields_[column][day]->setText(block_.timeText(column, day));
    edits_.markModified();
}

// Brings the ticks into block_ and then puts the whole block into the link's transfer buffer. Call
// it only while no transfer is running, as saveProgram() makes sure, or it would overwrite the
// bytes of that transfer.
void WeekProgramPage::collectOutputDays() {
    block_ = shownProgram();
    block_.copyTo(host_.link().transferBuffer());
}

// The transfer buffer is shared with other transfers, so its content has to be taken right after
// an accepted read, before another one replaces it.
void WeekProgramPage::takeProgram() {
    block_.take(host_.link().transferBuffer());
    showProgram();
}

void WeekProgramPage::clearEntries() {
    hoursEntry_->setText(QStringLiteral("0"));
    minutesEntry_->setText(QStringLiteral("0"));
}

// Empties the program on the page only. The unit keeps its own until saveProgram() writes, which
// is why the page is marked as modified here.
void WeekProgramPage::clearAll() {
    block_.clear();
    showProgram();
    edits_.markModified();
}

// Covers the block in one piece, from its address over its full size; only the command byte is
// left to the caller.
DeviceRequest WeekProgramPage::programRequest(uint8_t command) const {
    return command_.request(RequestKind::memory, command, WeekProgramBlock::address,
                            WeekProgramBlock::size);
}

// The copy changes only when the whole block came back accepted: a refused,
// failed or reply-less transfer leaves older bytes in the transfer buffer.
void WeekProgramPage::readProgram() {
    if (command_.runBlock(programRequest('r'), false, 6).accepted()) {
        takeProgram();
        // Comes after takeProgram(), because filling the page toggles check boxes that edits_
        // watches. Marked earlier, a freshly read program could count as modified.
        edits_.markSaved();
    }
}

void WeekProgramPage::saveProgram() {
    // The transfer buffer belongs to a transfer that is still running.
    if (command_.busy()) return;
    // Noted before the program is collected, so that markSavedAt() refers to the state that was
    // sent. A change made while the write is under way is then not taken for saved.
    const unsigned edits = edits_.edits();
    collectOutputDays();
    UnitWrite::Block block;
    block.block = UnitBlocks::Block::weekProgram;
    // This QByteArray constructor copies the bytes, so later edits to block_ do not reach the
    // block being written.
    block.bytes = QByteArray(reinterpret_cast<const char*>(block_.bytes().data()),
                             static_cast<qsizetype>(WeekProgramBlock::size));
    // If the write does not succeed, the edits stay marked as unsaved and the page keeps its
    // program, so saving can be tried again.
    if (host_.writeToUnit({block}, false)) edits_.markSavedAt(edits);
}
