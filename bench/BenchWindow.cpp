// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchWindow.h"

#include "BenchFolders.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "shell/PortList.h"
#include "shell/PortSearch.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QWindow>

BenchWindow::BenchWindow(const QString& com1Path, const QHash<QString, QVariant>& extraSettings) {
    // Must come first: it decides where the settings file lies and maps every port to a missing
    // file. The com1 path then replaces one of those entries, and extraSettings, written last, win
    // over both.
    useFoldersWithoutPorts(folder_.path());
    QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
    if (!com1Path.isEmpty()) settings.setValue(QStringLiteral("ports/com1"), com1Path);
    for (auto it = extraSettings.cbegin(); it != extraSettings.cend(); ++it)
        settings.setValue(it.key(), it.value());
}

// The window goes first, while the prompts it points to still exist.
BenchWindow::~BenchWindow() {
    window_.reset();
}

MainWindow* BenchWindow::open(const Edition& chosen) {
    WindowSetup setup;
    setup.edition = &chosen;
    // The settings are read here, so a change to the file has to be made before open().
    setup.settings = AppSettings::load();
    setup.programFolder = QDir(folder_.path()).filePath(QStringLiteral("data/velaconf/"));
    setup.prompts = &prompts;
    window_ = std::make_unique<MainWindow>(setup);
    window_->show();
    // windowHandle() is null until the native window exists. On a timeout the caller gets null,
    // but window_ keeps the window.
    const bool exposed = Wait::forMs(
        [this] { return window_->windowHandle() && window_->windowHandle()->isExposed(); }, 10000);
    return exposed ? window_.get() : nullptr;
}

void BenchWindow::choosePort(int index) {
    auto* list = window_->findChild<PortList*>(QStringLiteral("1005"), Qt::FindDirectChildrenOnly);
    // QComboBox emits activated only for a user's choice, so it is emitted by hand; rowOf turns
    // the port index into a row.
    list->showPort(index);
    emit list->activated(list->rowOf(index));
}

QPushButton* BenchWindow::button(QWidget* page, int number) const {
    return page->findChild<QPushButton*>(QString::number(number));
}

bool BenchWindow::pickCom1() {
    choosePort(0);
    // The search also rests when it has given up, so only portOpen() tells success.
    return waitForSearchEnd(5000) && window_->link().portOpen();
}

bool BenchWindow::waitForSearchEnd(int timeoutMs) {
    return Wait::forMs(
        [this] {
            const PortSearch::State state = window_->portSearch().state();
            return state == PortSearch::idle || state == PortSearch::givenUp;
        },
        timeoutMs);
}
