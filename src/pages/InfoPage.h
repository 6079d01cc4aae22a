// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/DeviceCommand.h"

#include <QWidget>
#include <array>

class PageHost;
class QCheckBox;
class QGroupBox;
class QLineEdit;

// The info and control page: the state and times of the device's two relay
// outputs read, and the outputs switched, with the OutputControlBlock.
// Every control carries its number as objectName.
class InfoPage : public QWidget {
    Q_OBJECT
  public:
    explicit InfoPage(PageHost& host, QWidget* parent = nullptr);

    // The control fields into the first 6 bytes of the transfer buffer.
    void collectOutputControl();
    // The first 6 bytes of the transfer buffer into the info fields.
    void showOutputState();

    // The commands of the page's buttons.
    void readInfo();
    void switchOutputs();

  private:
    // The names a screen reader says where a caption does not say what a control is.
    void nameControls();
    struct OutputFields {
        std::array<QCheckBox*, 2> on{};
        std::array<QLineEdit*, 2> time{};
    };

    QGroupBox* buildGroup(int group, int button, int secondsLabel, const int (&boxes)[2],
                          const int (&times)[2], OutputFields& fields);
    void runOutputs(const Transfer& transfer);

    PageHost& host_;
    DeviceCommand command_;
    OutputFields info_;    // 1191, 1192, 1195, 1196
    OutputFields control_; // 1193, 1194, 1197, 1198
};
