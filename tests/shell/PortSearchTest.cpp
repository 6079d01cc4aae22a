// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic port search, "?" and the port choice, against the simulated
// device on a pseudo-terminal.
#include "ShellFixture.h"
#include "pages/ConfigurationPage.h"

#include "device/DeviceLink.h"
#include "platform/Wait.h"
#include "shell/PortList.h"
#include "shell/PortSearch.h"
#include "shell/QuietSearch.h"
#include "shell/RouteIndicator.h"
#include "texts/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

constexpr int searchBound = conditionBound; // a found port takes a few ticks and one reply

bool waitForIdle(MainWindow& w) {
    return Wait::forMs([&] { return w.portSearch().state() == PortSearch::idle; }, searchBound);
}

struct ProbeCase {
    const char* name;
    bool refusing; // the device answers 'h' to the probe's password
};
void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.name;
}

class FindsDevice : public ShellFixture, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(FindsDevice, OnPortThreeAfterTwoMissingPorts) {
    simulateDevice(3).model.setRefusing(GetParam().refusing);
    MainWindow& w = openWindow();
    ASSERT_TRUE(waitForIdle(w));

    EXPECT_EQ(statusHistory, QStringList({loadText(Edition::czech(), 10), "1", "2", "3",
                                          loadText(Edition::czech(), 16)}));
    EXPECT_EQ(portList()->currentPort(), 2);
    EXPECT_TRUE(portIndicator()->isChecked());
    EXPECT_TRUE(window->link().port().portOpen());
    EXPECT_EQ(window->link().port().openIndex(), 2);

    // One probe: a firmware-version request under the window's password.
    const auto seen = sim->model.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header.kind, RequestKind::firmware);
    EXPECT_EQ(seen[0].header.command, 'r');
    EXPECT_EQ(seen[0].header.length, 0u);
    EXPECT_EQ(seen[0].header.password, (std::array<uint8_t, 4>{'0', '9', '5', '8'}));
}

INSTANTIATE_TEST_SUITE_P(Replies, FindsDevice,
                         ::testing::Values(ProbeCase{"accepted", false},
                                           ProbeCase{"refused", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, PortThatDoesNotAnswerIsPassedAfterOneProbe) {
    Faults silent;
    silent.silent = true;
    simulateDevice(1).device.setFaults(silent);
    SimPort second(2);
    ASSERT_TRUE(second.started());
    MainWindow& w = openWindow();
    // Port 1 exists but stays silent: one probe of one to two seconds, then port 2.
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(sim->model.requestCount(), 1u);
    EXPECT_EQ(second.model.requestCount(), 1u);
    EXPECT_EQ(portList()->currentPort(), 1);
    EXPECT_EQ(status(), loadText(Edition::czech(), 16));
}

TEST_F(ShellFixture, NoDeviceOnAnyPortGivesUpWithTextSeventeen) {
    MainWindow& w = openWindow();
    // A missing port costs three ticks; port n is tried at tick 1 + 3 (n - 1).
    const int lastPortTick = 1 + 3 * (PortSearch::searchedPorts - 1);
    tick(lastPortTick);
    EXPECT_EQ(status(), "255");
    tick(2);
    EXPECT_EQ(w.portSearch().state(), PortSearch::searching);
    tick();
    EXPECT_EQ(w.portSearch().state(), PortSearch::givenUp);
    EXPECT_EQ(status(), " ");
    EXPECT_EQ(portList()->currentPort(), notOpenEntry);
    EXPECT_FALSE(portIndicator()->isChecked());
    EXPECT_FALSE(window->link().port().portOpen());
    EXPECT_FALSE(w.link().portOpen()); // page commands take the server path

    ASSERT_TRUE(Wait::forMs([&] { return !answers.messages.isEmpty(); }, conditionBound));
    EXPECT_EQ(answers.messages, QStringList{loadText(Edition::czech(), 17)});
    tick(100);
    EXPECT_EQ(w.portSearch().state(), PortSearch::givenUp);
    EXPECT_EQ(answers.messages.size(), 1);
}

TEST_F(ShellFixture, QuestionMarkRestartsFromPortOne) {
    MainWindow& w = openWindow();
    tick(4);
    ASSERT_EQ(status(), "2");
    button(1003)->click();
    EXPECT_EQ(status(), loadText(Edition::czech(), 10));
    EXPECT_EQ(w.portSearch().portIndex(), -1);
    tick();
    EXPECT_EQ(status(), "1");
    EXPECT_EQ(w.portSearch().portIndex(), 0);
}

TEST_F(ShellFixture, QuestionMarkFindsTheDeviceAgain) {
    simulateDevice(2);
    MainWindow& w = openWindow();
    ASSERT_TRUE(waitForIdle(w));
    statusHistory.clear();
    button(1003)->click();
    ASSERT_TRUE(Wait::forMs([&] { return w.portSearch().state() == PortSearch::searching; }, 100));
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(statusHistory, QStringList({loadText(Edition::czech(), 10), "1", "2",
                                          loadText(Edition::czech(), 16)}));
    EXPECT_EQ(sim->model.requestCount(), 2u);
}

struct ChoiceCase {
    const char* name;
    int entry;
    bool opens;
    bool tellsWhy; // the status field says why the port did not open
};
void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class PortChoice : public ShellFixture, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PortChoice, OpensTheChosenPortWithoutProbing) {
    simulateDevice(3);
    MainWindow& w = openWindow();
    ASSERT_TRUE(waitForIdle(w));
    sim->model.clearRequests();

    choosePort(GetParam().entry);
    EXPECT_EQ(window->link().port().portOpen(), GetParam().opens);
    EXPECT_EQ(portIndicator()->isChecked(), GetParam().opens);
    const QString why = GetParam().tellsWhy
                            ? w.portPath(GetParam().entry) +
                                  " nelze otevřít: " + QString::fromLocal8Bit(std::strerror(ENOENT))
                            : QString();
    EXPECT_EQ(status(), why);
    tick();
    EXPECT_EQ(status(), GetParam().opens ? loadText(Edition::czech(), 16) : why);
    EXPECT_EQ(w.portSearch().state(), PortSearch::idle);
    EXPECT_EQ(w.link().portOpen(), GetParam().opens);
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_EQ(sim->model.requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Entries, PortChoice,
                         ::testing::Values(ChoiceCase{"notOpen", notOpenEntry, false, false},
                                           ChoiceCase{"simulatedDevice", 2, true, false},
                                           ChoiceCase{"missingPort", 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// While the search walks the ports, the status field, the list and the
// indicator are silent for screen readers (Qt sends accessibility events
// only with a client listening, which the offscreen platform never has; the
// port search benchmark measures them with one); the other controls are
// not, and once the search ends nothing is silent.
TEST_F(ShellFixture, SearchIsQuietForScreenReadersUntilItEnds) {
    MainWindow& w = openWindow();
    w.stopTicking();
    QWidget* page = w.configurationPage()->findChild<QLineEdit*>(QStringLiteral("1031"));
    const QList<const QObject*> quiet{static_cast<const QObject*>(field(1001)), portList(),
                                      portIndicator(), route()};
    tick(1 + 3 * 100);
    ASSERT_EQ(w.portSearch().state(), PortSearch::searching);
    for (const QObject* control : quiet)
        EXPECT_TRUE(QuietSearch::silences(control)) << control->objectName().toStdString();
    for (const QObject* control : {static_cast<QObject*>(page), static_cast<QObject*>(field(1007))})
        EXPECT_FALSE(QuietSearch::silences(control)) << control->objectName().toStdString();
    tick(3 * PortSearch::searchedPorts);
    ASSERT_EQ(w.portSearch().state(), PortSearch::givenUp);
    for (const QObject* control : quiet)
        EXPECT_FALSE(QuietSearch::silences(control)) << control->objectName().toStdString();
    // A search started again is quiet again; a closed window leaves nothing silent.
    w.startPortSearch();
    tick();
    EXPECT_TRUE(QuietSearch::silences(field(1001)));
    const QObject* status = field(1001);
    window.reset();
    EXPECT_FALSE(QuietSearch::silences(status));
}
