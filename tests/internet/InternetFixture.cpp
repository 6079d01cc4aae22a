// SPDX-License-Identifier: GPL-3.0-or-later
#include "InternetFixture.h"

#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "pages/WeekProgramPage.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "relay-sim/RelayServer.h"
#include "support/gui/ListEntries.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <csignal>

// Runs the real window in a program folder of the test's own, presses its controls and reads its
// state back. Settings must be in the file before the window opens, since it reads them then; the
// page accessors, portFound and settledStatus need it open. pagesState turns the pages into lines
// in a fixed order, and changedLines compares two such lists. The file helpers and FileSizeLimit
// work without the window.
void InternetFixture::SetUp() {
    ShellFixture::SetUp();
    ASSERT_TRUE(programDir_.isValid());
    programFolder = programDir_.path() + QLatin1Char('/');
}

void InternetFixture::TearDown() {
    ShellFixture::TearDown();
}

QWidget* InternetFixture::configurationPage() const {
    return window->configurationPage();
}
QWidget* InternetFixture::weekProgramPage() const {
    return window->weekProgramPage();
}
InternetPage& InternetFixture::internetPage() const {
    return *window->internetPage();
}

// A missing control fails the test but returns from press alone, so the calling test runs on.
// click() runs directly connected slots before it returns.
void InternetFixture::press(QWidget* page, int number) const {
    auto* button = control<QAbstractButton>(page, number);
    ASSERT_NE(button, nullptr) << number;
    button->click();
}

bool InternetFixture::portFound() const {
    // The search gives a port the specified reply wait; on a machine busy
    // enough the unit answers later, and the search passes it and gives up.
    // The technician would search again, and so does the test, until its
    // own bound: what the test checks comes after the unit is found.
    return Wait::forMs(
        [this] {
            PortSearch& search = window->portSearch();
            // A search that has given up may still have an arrival pending or a probe running; it
            // is then left alone and looked at again on a later poll.
            if (search.state() == PortSearch::givenUp && search.pendingArrival() < 0 &&
                !search.probeRunning())
                search.restart();
            return window->link().portOpen() && search.state() == PortSearch::idle;
        },
        conditionBound);
}

namespace {
QString hex(const uint8_t* bytes, std::size_t count) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count)).toHex());
}

void addControls(QStringList& state, QWidget* page) {
    const QString prefix = page->objectName() + QLatin1Char('.');
    for (auto* edit : page->findChildren<QLineEdit*>())
        state << prefix + edit->objectName() + QLatin1Char('=') + edit->text();
    for (auto* box : page->findChildren<QCheckBox*>())
        state << prefix + box->objectName() + QLatin1Char('=') + QString::number(box->isChecked());
    for (auto* combo : page->findChildren<QComboBox*>())
        state << prefix + combo->objectName() + QLatin1Char('=') +
                     QString::number(combo->currentIndex());
    for (auto* list : page->findChildren<QListView*>()) {
        // A drop-down list's own view is no control of the page.
        bool numbered = false;
        list->objectName().toInt(&numbered);
        if (!numbered) continue;
        QStringList items;
        for (int i = 0; i < entryCount(list); ++i)
            items << entryText(list, i);
        // Selection and entries share one line: entry 1 selected out of a and b ends in @1=a|b.
        state << prefix + list->objectName() + QLatin1Char('@') +
                     QString::number(selectedEntry(list)) + QLatin1Char('=') +
                     items.join(QLatin1Char('|'));
    }
}
} // namespace

QStringList InternetFixture::pagesState() const {
    QStringList state;
    ConfigurationPage& configuration = *window->configurationPage();
    WeekProgramPage& program = *window->weekProgramPage();
    InternetPage& internet = internetPage();
    // The braced list needs one element type, hence the casts. The order must stay fixed, since
    // changedLines pairs lines by position.
    for (QWidget* page : {static_cast<QWidget*>(&configuration), static_cast<QWidget*>(&program),
                          static_cast<QWidget*>(&internet)})
        addControls(state, page);
    state << hex(configuration.configurationBlock().data(),
                 configuration.configurationBlock().size());
    state << hex(configuration.numberListBlock().data(), NumberListBlock::size);
    state << hex(internet.serverBlock().bytes.data(), ServerBlock::size);
    state << hex(program.weekProgramBlock().data(), WeekProgramBlock::size);
    return state;
}

std::string changedLines(const QStringList& before, const QStringList& after) {
    QStringList changed;
    if (before.size() != after.size()) changed << QStringLiteral("different number of lines");
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            changed << before[i].left(60) + QStringLiteral(" -> ") + after[i].left(60);
    return changed.join(QLatin1Char('\n')).toStdString();
}

// A missing file and an empty one give the same result, so a test that expects an empty file must
// also check that it exists.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Lowers the soft limit of the whole process and keeps the hard one, so the destructor can raise
// the soft limit again without privileges.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // A write past the limit then fails with EFBIG instead of ending the process.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    // The limit goes back before the handler, so SIGXFSZ stays ignored while the low limit is in
    // force.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

QString InternetFixture::settledStatus(const QString& expected) const {
    Wait::forMs([&] { return status() == expected; }, conditionBound);
    return status();
}

void InternetFixture::setSetting(const QString& key, const QVariant& value) {
    // The local QSettings writes its changes out when it is destroyed on return, so a window
    // opened afterwards finds them.
    QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

::testing::AssertionResult InternetFixture::serveRelayOnLoopback(RelayServer& relay) {
    std::string error;
    // Port 0 asks the system for a free port, so the number for the settings is known after the
    // start.
    if (!relay.start("127.0.0.1", 0, error)) return ::testing::AssertionFailure() << error;
    setSetting(QStringLiteral("relay/host"), QStringLiteral("127.0.0.1"));
    setSetting(QStringLiteral("relay/port"), relay.port());
    return ::testing::AssertionSuccess();
}
