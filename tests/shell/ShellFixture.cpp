// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "platform/Settings.h"
#include "shell/PortList.h"
#include "shell/RouteIndicator.h"
#include "texts/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

// Runs a real main window inside temporary folders, so that neither the user's settings nor this
// machine's ports take part. SetUp redirects the two XDG variables and writes a port map of
// missing files; openWindow loads that map, so a simulated device or a changed setting must be in
// place before it. Tests then drive the window through tick and choosePort and read its controls,
// found by object name, which needs an open window. TearDown destroys the window before the
// simulated device it may be using.
void ShellFixture::SetUp() {
    ASSERT_TRUE(config_.isValid());
    ASSERT_TRUE(nowhere_.isValid());
    folders.devices = nowhere_.filePath(QStringLiteral("dev"));
    folders.adapters = nowhere_.filePath(QStringLiteral("dev/serial/by-id"));
    savedHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    // The embedded unit registry lives in the data folder: the test's own.
    savedDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", nowhere_.filePath(QStringLiteral("data")).toUtf8());
    {
        // No port of this machine takes part: each leads to a missing file.
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        // The keys count from 1 and the port list's indexes from 0: ports/com1 is index 0.
        for (int n = 1; n <= AppSettings::portCount; ++n)
            settings.setValue(QStringLiteral("ports/com%1").arg(n),
                              nowhere_.filePath(QStringLiteral("missing%1").arg(n)));
    }
}

void ShellFixture::TearDown() {
    window.reset();
    sim.reset();
    qputenv("XDG_CONFIG_HOME", savedHome_);
    qputenv("XDG_DATA_HOME", savedDataHome_);
}

SimPort& ShellFixture::simulateDevice(int portNumber) {
    sim = std::make_unique<SimPort>(portNumber);
    EXPECT_TRUE(sim->started());
    return *sim;
}

MainWindow& ShellFixture::openWindow(const Edition& chosen) {
    WindowSetup setup;
    setup.edition = &chosen;
    setup.settings = AppSettings::load();
    setup.programFolder = programFolder;
    setup.timing = timing;
    setup.prompts = &answers;
    setup.folders = folders;
    setup.survey = survey;
    window = std::make_unique<MainWindow>(setup);
    // textChanged reports only later changes, so the text the window starts with is recorded by
    // hand.
    statusHistory << status();
    QObject::connect(field(1001), &QLineEdit::textChanged,
                     [this](const QString& text) { statusHistory << text; });
    return *window;
}

void ShellFixture::tick(int times) {
    // With the timer stopped, the window gets exactly the given number of ticks; the timer stays
    // stopped afterwards.
    window->stopTicking();
    for (int i = 0; i < times; ++i)
        window->tick();
}

QLineEdit* ShellFixture::field(int number) const {
    // The pages inside the window have numbered controls too; looking at direct children only
    // keeps those out.
    return window->findChild<QLineEdit*>(QString::number(number), Qt::FindDirectChildrenOnly);
}

QPushButton* ShellFixture::button(int number) const {
    return window->findChild<QPushButton*>(QString::number(number), Qt::FindDirectChildrenOnly);
}

PortList* ShellFixture::portList() const {
    return window->findChild<PortList*>(QStringLiteral("1005"), Qt::FindDirectChildrenOnly);
}

QCheckBox* ShellFixture::portIndicator() const {
    return window->findChild<QCheckBox*>(QStringLiteral("1004"), Qt::FindDirectChildrenOnly);
}

RouteIndicator* ShellFixture::route() const {
    return window->findChild<RouteIndicator*>(QStringLiteral("route"), Qt::FindDirectChildrenOnly);
}

QString ShellFixture::status() const {
    return field(1001)->text();
}

void ShellFixture::choosePort(int index) {
    portList()->showPort(index);
    // QComboBox sends activated only for a user's choice, so the signal is sent by hand, with the
    // row and not the port index.
    emit portList()->activated(portList()->rowOf(index));
}
