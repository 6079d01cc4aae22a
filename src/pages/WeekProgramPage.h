// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "EditTracker.h"
#include "device/DeviceCommand.h"
#include "device/WeekProgramBlock.h"

#include <QWidget>
#include <array>

class PageHost;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class WeekChart;

// The week program page: the page's copy of the WeekProgramBlock, shown in
// 28 time fields and 28 check boxes, edited with the hours and minutes
// entries and the ">>" of each slot, read from and saved to the device.
// Every control carries its number as objectName.
class WeekProgramPage : public QWidget {
    Q_OBJECT
  public:
    explicit WeekProgramPage(PageHost& host, QWidget* parent = nullptr);

    // The copy into every time field and check box.
    void showProgram();
    // The ">>" of slot (column 0 to 3, day 0 to 6): the low 8 bits of the
    // two entries into the copy and the slot's field. Nothing is sent.
    void setProgramTime(int column, int day);
    // The check boxes into the day masks of the copy (bit 7 stays 0), then
    // the 60 bytes of the copy to the start of the transfer buffer.
    void collectOutputDays();
    // The 60 bytes at the start of the transfer buffer become the copy, then
    // shown (a settings file being read, a read from the device).
    void takeProgram();
    // The page's copy, as the last collect or take left it.
    const std::array<uint8_t, WeekProgramBlock::size>& weekProgramBlock() const {
        return block_.bytes();
    }

    // Edits of the week program that neither the unit nor a file has yet (the
    // hours and minutes entries belong to no block).
    bool isModified() const { return edits_.isModified(); }
    void markSaved() { edits_.markSaved(); }
    EditTracker& edits() { return edits_; }

    // The commands of the page's buttons.
    void clearEntries();
    void clearAll();
    void readProgram();
    void saveProgram();

    // Edits made on the week chart: into the copy and the controls at once,
    // as the ">>" buttons and the check boxes make them. Nothing is sent.
    void setSlotMinutes(int column, int day, int minutes);
    void toggleOutput(int mask, int day);
    // Day from's times and outputs onto each day whose bit is set in days.
    void copyDay(int from, int days);
    WeekChart* chart() const { return chart_; }

  private:
    void buildControls();
    QGroupBox* buildProgramme(int programme);
    QWidget* buildEntries();
    void setCaptions();
    // The names a screen reader says where a caption does not say what a control is.
    void nameControls();
    DeviceRequest programRequest(uint8_t command) const;
    QWidget* buildChart();
    // The copy with the check boxes as they stand: what the unit would get.
    WeekProgramBlock shownProgram() const;
    void showOnChart();

    PageHost& host_;
    DeviceCommand command_;
    WeekProgramBlock block_;
    EditTracker edits_;

    std::array<std::array<QLineEdit*, WeekProgramBlock::days>, WeekProgramBlock::columns>
        timeFields_{};
    std::array<std::array<QCheckBox*, WeekProgramBlock::days>, WeekProgramBlock::masks> dayBoxes_{};
    QLineEdit* hoursEntry_ = nullptr;   // 1113
    QLineEdit* minutesEntry_ = nullptr; // 1114
    WeekChart* chart_ = nullptr;
    QPushButton* copyWorkdays_ = nullptr;
    QPushButton* copyAllDays_ = nullptr;
};
