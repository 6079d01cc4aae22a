// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "EditTracker.h"
#include "device/ConfigurationBlock.h"
#include "device/DeviceCommand.h"
#include "device/NumberListBlock.h"

#include <QWidget>
#include <array>

class NumberListModel;
class PageHost;
class QCheckBox;
class QComboBox;
class QLineEdit;
class SignalMeterPanel;
class QListView;
class QPushButton;

// The configuration page: on the left the device's identity, clock, credit
// and ConfigurationBlock; on the right the 2048-slot telephone-number list.
// Every control carries its number as objectName.
class ConfigurationPage : public QWidget {
    Q_OBJECT
  public:
    explicit ConfigurationPage(PageHost& host, QWidget* parent = nullptr);

    // The ConfigurationBlock between the controls, the page's copy and the
    // transfer buffer (settings files use these as the device commands do).
    void collectConfiguration();
    void showConfiguration();
    // The edition's block size from the start of the transfer buffer, then shown.
    void takeConfiguration();

    // Stores the check boxes into the flags of the slot they show, then shows
    // the position and flags of the selected slot.
    void numberSelectionChanged();
    void collectNumberList();
    // 34816 bytes from the start of the transfer buffer, then shown.
    void takeNumberList();
    void showNumberList();

    // The page's block copies, as collect or take left them.
    const ConfigurationBlock& configurationBlock() const { return configuration_; }
    const NumberListBlock& numberListBlock() const { return numbers_; }

    // Edits of the configuration block or of the number list that neither
    // the unit nor a file has yet. The credit code, the number entry and the
    // identity fields belong to no block.
    bool isModified() const;
    void markSaved();
    EditTracker& configurationEdits() { return configurationEdits_; }
    EditTracker& numberListEdits() { return numberListEdits_; }

    // The commands of the page's buttons.
    void readFirmware();
    void readImei();
    void readSignal();
    // "watch signal" and its meter.
    SignalMeterPanel* signalMeter() const { return signalMeter_; }
    void readClock();
    void writeClock();
    void enquireCredit();
    void readData();
    void saveData();
    void putNumber();
    void emptyNumber();
    void findNumber();
    void readNumbers();
    void saveNumbers();

  private:
    struct FlagBox {
        uint8_t bit;
        QCheckBox* box; // none where the edition has no such check box
    };

    void buildControls();
    QWidget* buildLeftHalf();
    QWidget* buildRightHalf();
    void setCaptions();
    // The names a screen reader says where a caption does not say what a control is.
    void nameControls();
    void connectCommands();
    void initialiseNumberList();
    void watchEdits();

    // Firmware, IMEI and signal: the device's text into one edit box, which
    // shows the answer when the device accepted the request.
    Outcome readIdentity(uint8_t kind, QLineEdit* target);
    // The data of the command's last reply as text, at most maxCount bytes of it.
    QString replyText(const Outcome& outcome, std::size_t maxCount) const;
    // A page command starts only while no transfer holds the link; the
    // transfer buffer belongs to the one that runs.
    bool linkBusy() const { return command_.busy(); }
    // Reads or writes the whole number list on the path of the moment; true
    // when every part of it was accepted.
    bool transferNumberList(bool write);

    uint8_t flagsOfBoxes() const;
    void showFlags(uint8_t flags);
    int selectedSlot() const;
    // Selects an entry without the selection-change notification.
    void selectSlot(int slot);

    PageHost& host_;
    DeviceCommand command_;
    ConfigurationBlock configuration_;
    NumberListBlock numbers_;
    int shownSlot_ = 0;
    bool selectingSlot_ = false;
    EditTracker configurationEdits_;
    EditTracker numberListEdits_;

    // Left half.
    QLineEdit* firmware_ = nullptr; // 1001
    QLineEdit* imei_ = nullptr;     // 1003
    QLineEdit* signal_ = nullptr;   // 1005
    SignalMeterPanel* signalMeter_ = nullptr;
    QLineEdit* clock_ = nullptr;               // 1006
    QLineEdit* creditCode_ = nullptr;          // 1008
    QLineEdit* userName_ = nullptr;            // 1015
    std::array<QLineEdit*, 2> outputNames_{};  // 1017, 1018
    std::array<QLineEdit*, 2> closureTimes_{}; // 1021, 1022
    QComboBox* ringTime_ = nullptr;            // 1038
    QCheckBox* gprs_ = nullptr;                // 1040
    QCheckBox* unauthorisedRinging_ = nullptr; // 1222, Czech edition only
    QCheckBox* masterNumber_ = nullptr;        // 1221, Czech edition only

    // Right half.
    QLineEdit* entry_ = nullptr;         // 1031
    QListView* list_ = nullptr;          // 1027
    NumberListModel* entries_ = nullptr; // the texts list 1027 shows
    QLineEdit* position_ = nullptr;      // 1224, Czech edition only
    std::array<FlagBox, 8> flagBoxes_{};
};
