// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "shell/MainWindow.h"
#include "support/SimPort.h"
#include "support/TestLink.h"
#include "support/gui/TestHost.h"
#include "texts/Edition.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class QCheckBox;
class PortList;
class QComboBox;
class RouteIndicator;
class QLineEdit;
class QPushButton;

// How long a test waits for a condition it names (a port found, a status
// shown): the test's own time limit, not a guess of the machine's speed. A
// wait ends as soon as its condition holds.
constexpr int conditionBound = 120000; // ms

// The real main window in a settings folder of the test's own, where every
// port leads nowhere until a test maps the simulated device on one, and
// whose device folders are the test's own too. Message
// boxes and file dialogs are answered by the host's script.
class ShellFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The simulated device on port n; call before openWindow.
    SimPort& simulateDevice(int portNumber);
    // The window, with the settings as the file holds them now; its tick runs
    // on its timer unless stopped.
    MainWindow& openWindow(const Edition& chosen = Edition::czech());
    // Runs the tick by hand, n times, without the timer.
    void tick(int times = 1);

    // The window's own controls by number.
    QLineEdit* field(int number) const;
    QPushButton* button(int number) const;
    PortList* portList() const;
    QCheckBox* portIndicator() const;
    RouteIndicator* route() const;
    QString status() const;
    // The user picks entry index of list 1005.
    void choosePort(int index);
    // Every text written to the status field since the window opened.
    QStringList statusHistory;

    TestHost answers;
    std::unique_ptr<SimPort> sim;
    std::unique_ptr<MainWindow> window;
    // What the next window starts with.
    QString programFolder;
    Timing timing = fastPollTiming();
    // The default port map's and the adapters' folders: the test's own,
    // empty (they do not exist) until a test makes devices there.
    DeviceFolders folders;
    // What the system reports of serial ports; the system's own when null.
    std::function<PortSurvey()> survey;

  private:
    QTemporaryDir config_;
    QTemporaryDir nowhere_;
    QByteArray savedHome_;
    QByteArray savedDataHome_;
};
