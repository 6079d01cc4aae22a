// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as it starts, the service page, the posted messages, closing.
#include "ShellFixture.h"
#include "shell/PortList.h"

#include "device/DeviceCommand.h"
#include "device/DeviceLink.h"
#include "pages/ConfigurationPage.h"
#include "pages/InternetPage.h"
#include "pages/ServicePage.h"
#include "platform/Settings.h"
#include "platform/Wait.h"
#include "shell/PortSearch.h"
#include "shell/TransferProgress.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <algorithm>
#include <ostream>

namespace {

// Checks the main window from outside: its texts and tabs at the start, the service page that an
// access word in field 1009 brings and removes, messages posted to it, closing, and the transfer
// bar. Most tests open the window through ShellFixture and then either count ticks by hand, where
// the exact tick matters, or wait for a named condition, where the event loop or the simulated
// device sets the pace. The last test drives the bar alone, without a window or a device.
struct EditionCase {
    const char* name;
    const Edition& (*edition)();
};
// GoogleTest finds this by argument type and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const EditionCase& c, std::ostream* out) {
    *out << c.name;
}

class StartState : public ShellFixture, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(StartState, ShowsTheEditionsTextsFieldsTabsAndPorts) {
    // The case holds a function, so the edition is fetched when the test runs and not while the
    // cases are being registered.
    const Edition& chosen = GetParam().edition();
    // Must come before openWindow: without it com1 leads to a missing file, and its entry below
    // could not name a pseudo-terminal.
    simulateDevice(1);
    MainWindow& w = openWindow(chosen);

    // Read before the search's first tick, which replaces this text with a port number.
    EXPECT_EQ(status(), loadText(chosen, 10));
    for (int number : {1007, 1008, 1009})
        EXPECT_EQ(field(number)->text(), "0958") << number;
    EXPECT_EQ(w.windowTitle(), loadText(chosen, 2));
    // The program's icon, at each size the window system may ask for.
    const QIcon icon = w.windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // QIcon may scale a larger image down to the size asked for, so the pixmap's size alone
        // would not show that the icon holds this one.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_EQ(icon.pixmap(size).size(), QSize(size, size)) << size;
    }

    // Labels and buttons carry the edition's texts, never a placeholder.
    for (auto [control, text] : {std::pair{1002, 35},
                                 {1006, 37},
                                 {1010, 38},
                                 {1011, 39},
                                 {1012, 40},
                                 {1013, 41},
                                 {1014, 42},
                                 {1015, 43}}) {
        // Labels and buttons share no text() in a common base class; the property "text" reads
        // both alike.
        QWidget* widget =
            w.findChild<QWidget*>(QString::number(control), Qt::FindDirectChildrenOnly);
        ASSERT_NE(widget, nullptr) << control;
        // Access keys add their marker '&'; the text is the table's.
        const QString caption = widget->property("text").toString().remove(QLatin1Char('&'));
        EXPECT_EQ(caption, loadText(chosen, text)) << control;
        EXPECT_FALSE(caption.trimmed().isEmpty()) << control;
    }
    EXPECT_EQ(button(1003)->text(), "?");

    QTabWidget* sheet = w.propertySheet();
    ASSERT_EQ(sheet->count(), 5);
    EXPECT_EQ(sheet->currentWidget(), w.configurationPage());
    // The tab captions are consecutive texts: tab 0 has text 20 and tab 4 has text 24.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sheet->tabText(i), loadText(chosen, 20 + i)) << i;

    PortList* ports = portList();
    ports->setOthersShown(true);
    ASSERT_EQ(ports->count(), 258);
    // The device the map's link leads to, and what it is.
    EXPECT_EQ(ports->itemText(ports->rowOf(0)),
              QStringLiteral("com1 — ") +
                  QFileInfo(QString::fromStdString(sim->linkPath())).canonicalFilePath() +
                  QStringLiteral(" — ") + toolText(chosen, ToolText::portPseudoTerminal));
    // Port indexes count from 0 and names from 1, so index 255 is com256; rowOf gives the row
    // where the list shows it.
    EXPECT_TRUE(ports->itemText(ports->rowOf(255)).startsWith("com256"));
    EXPECT_EQ(ports->itemText(ports->count() - 1), "not open");
    EXPECT_FALSE(portIndicator()->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Editions, StartState,
                         ::testing::Values(EditionCase{"czech", &Edition::czech},
                                           EditionCase{"english", &Edition::english}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, EditionsShowTheirOwnLabels) {
    openWindow(Edition::english());
    const QString english = button(1013)->text();
    // openWindow builds the new window before it lets go of the old one, so without this reset
    // both would exist for a while.
    window.reset();
    openWindow(Edition::czech());
    EXPECT_NE(button(1013)->text(), english);
    // The caption is the table's, apart from the marker of its access key.
    EXPECT_EQ(button(1013)->text().remove(u'&'), loadText(Edition::czech(), 41));
}

// What is typed into field 1009 is made from the right word by a function, because the word is
// known only once the window has loaded its settings.
struct AccessCase {
    const char* name;
    QString (*typed)(const QString& accessWord);
    bool unlocks;
};
void PrintTo(const AccessCase& c, std::ostream* out) {
    *out << c.name;
}

class AccessWord : public ShellFixture, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessWord, IsCheckedAtTheFiveHundredFirstTick) {
    MainWindow& w = openWindow();
    QTabWidget* sheet = w.propertySheet();
    field(1009)->setText(GetParam().typed(w.settings().accessWord));

    // The check falls on tick serviceCheckTicks + 1. Stopping one tick short shows that typing the
    // word does nothing by itself; the single tick below then brings the result.
    tick(MainWindow::serviceCheckTicks);
    EXPECT_EQ(sheet->count(), 5);
    EXPECT_FALSE(w.servicePageShown());

    tick();
    EXPECT_EQ(w.servicePageShown(), GetParam().unlocks);
    if (GetParam().unlocks) {
        ASSERT_EQ(sheet->count(), 6);
        EXPECT_EQ(sheet->widget(5), w.servicePage());
        // The new page goes last, at index 5, but the sheet turns to the tab before it; a refused
        // word leaves the sheet on tab 0.
        EXPECT_EQ(sheet->currentIndex(), 4);
        EXPECT_FALSE(sheet->tabText(5).trimmed().isEmpty());
    } else {
        EXPECT_EQ(sheet->count(), 5);
        EXPECT_EQ(sheet->currentIndex(), 0);
    }
}

// The near misses differ in letter case, by one trailing space and by one lost character, so a
// comparison that trims, ignores case or accepts a prefix would fail here. Lambdas without
// captures convert to the plain function pointer the case holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccessWord,
    ::testing::Values(
        AccessCase{"exact", [](const QString& word) { return word; }, true},
        AccessCase{"otherCase", [](const QString& word) { return word.toUpper(); }, false},
        AccessCase{"longer", [](const QString& word) { return word + u' '; }, false},
        AccessCase{"shorter", [](const QString& word) { return word.chopped(1); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, OneChangedCharacterRemovesTheServicePageAtTheNextCheck) {
    MainWindow& w = openWindow();
    QString word = w.settings().accessWord;
    field(1009)->setText(word);
    tick(MainWindow::serviceCheckTicks + 1);
    ASSERT_TRUE(w.servicePageShown());

    // Needs a word of at least four characters whose fourth is not already X.
    word[3] = u'X';
    field(1009)->setText(word);
    // The count starts over after a check, so the page outlasts another serviceCheckTicks ticks
    // and goes with the one after them.
    tick(MainWindow::serviceCheckTicks);
    EXPECT_EQ(w.propertySheet()->count(), 6);
    tick();
    EXPECT_FALSE(w.servicePageShown());
    EXPECT_EQ(w.propertySheet()->count(), 5);
    // Only the tab is gone: the page object lives on, and text left in it would come back with the
    // page if adding it did not clear the field.
    EXPECT_EQ(w.propertySheet()->indexOf(w.servicePage()), -1);

    // Added again, the page starts with an empty production text.
    w.servicePage()->findChild<QLineEdit*>(QStringLiteral("1047"))->setText("left over");
    field(1009)->setText(w.settings().accessWord);
    tick(MainWindow::serviceCheckTicks + 1);
    ASSERT_TRUE(w.servicePageShown());
    EXPECT_EQ(w.servicePage()->findChild<QLineEdit*>(QStringLiteral("1047"))->text(), QString());
}

TEST_F(ShellFixture, AccessWordFromTheSettingsUnlocks) {
    {
        // QSettings writes its file at the latest when destroyed, so the block must end before
        // openWindow loads the settings.
        QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
        settings.setValue("service/accessWord", "servis42");
    }
    MainWindow& w = openWindow();
    field(1009)->setText("quilsendorap");
    tick(MainWindow::serviceCheckTicks + 1);
    EXPECT_FALSE(w.servicePageShown());
    field(1009)->setText("servis42");
    // The previous check was on the last tick run, so the same number of ticks lands exactly on
    // the next one.
    tick(MainWindow::serviceCheckTicks + 1);
    EXPECT_TRUE(w.servicePageShown());
}

TEST_F(ShellFixture, PostedMessagesArriveFromTheEventLoop) {
    MainWindow& w = openWindow();
    // With the timer running, the port search would write its own texts into the status field
    // between the posts.
    w.stopTicking();
    Poster* poster = w.link().poster();
    ASSERT_EQ(poster, &w);

    poster->postStatusText(9);
    EXPECT_EQ(status(), loadText(Edition::czech(), 10)); // queued, not shown at once
    EXPECT_TRUE(
        Wait::forMs([&] { return status() == loadText(Edition::czech(), 9); }, conditionBound));

    // The accented letter also checks that the bytes are read as UTF-8 on their way to the field.
    const std::string credit = "Kredit 123,50 Kč";
    poster->postStatusLine(credit);
    EXPECT_TRUE(
        Wait::forMs([&] { return status() == QString::fromStdString(credit); }, conditionBound));

    const std::string line = "Připojeno k serveru\n";
    poster->postLogLine(line);
    // Only the end of the log is compared, since earlier lines may stand before this one.
    EXPECT_TRUE(
        Wait::forMs([&] { return w.internetPage()->log().endsWith(QString::fromStdString(line)); },
                    conditionBound));
}

TEST_F(ShellFixture, ClosingClosesThePortAndEndsTheReceiver) {
    simulateDevice(1);
    MainWindow& w = openWindow();
    ASSERT_TRUE(
        Wait::forMs([&] { return w.portSearch().state() == PortSearch::idle; }, conditionBound));
    SerialLink& port = w.link().port();
    ASSERT_TRUE(port.portOpen());
    EXPECT_TRUE(Wait::forMs([&] { return port.receiverRunning(); }, conditionBound));

    // The checks below do not wait: the port must be closed and the receiver ended by the time
    // reject returns. The fixture still owns the window, so the reference to its port stays valid.
    w.reject();
    EXPECT_FALSE(port.portOpen());
    EXPECT_FALSE(port.receiverRunning());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ShellFixture, ProgressBarFollowsTheChunksOfATransfer) {
    simulateDevice(1);
    MainWindow& w = openWindow();
    ASSERT_TRUE(
        Wait::forMs([&] { return w.portSearch().state() == PortSearch::idle; }, conditionBound));
    auto* bar = w.findChild<QProgressBar*>(QStringLiteral("transferProgress"));
    ASSERT_NE(bar, nullptr);
    QList<int> values;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { values << value; });

    DeviceRequest request;
    request.password = w.passwordBytes();
    request.kind = RequestKind::memory;
    request.address = 0x800;
    request.length = 1000;
    // 1000 bytes in chunks of 256 make four steps: 256, 512, 768 and 1000.
    ASSERT_TRUE(w.link().exchange().transferBlock(request, false, 0, 256));
    values.removeAll(0); // the bar starts empty and empties again
    // The first chunk and the last; those between as the bar's pause lets them.
    ASSERT_GE(values.size(), 2);
    EXPECT_EQ(values.first(), 256);
    EXPECT_EQ(values.last(), 1000);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(bar->value(), 0);
    // isVisibleTo tells whether the bar itself is hidden, even when the window is not on screen.
    EXPECT_FALSE(bar->isVisibleTo(&w));
}

// Over the serial link the bar shows the first chunk from the event loop
// (after the next request has gone), holds back the chunks that come within
// its pause, shows a held one when no other follows, and the last at once.
// Through the relay server every piece shows.
TEST(TransferProgressBar, ShowsChunksAfterTheNextRequestAndAtMostOncePerPause) {
    TransferProgress progress(Edition::czech());
    // The pause has to be longer than the calls down to the second check of values take, or 512 or
    // 768 could show too early.
    progress.setShowPause(std::chrono::seconds(1));
    QList<int> values;
    QObject::connect(progress.bar(), &QProgressBar::valueChanged,
                     [&](int value) { values << value; });

    progress.started(TransferEstimate::Unit::bytes);
    progress.advanced(256, 1024);
    EXPECT_TRUE(values.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(values, QList<int>({256}));
    progress.advanced(512, 1024);
    progress.advanced(768, 1024);
    QCoreApplication::processEvents();
    EXPECT_EQ(values, QList<int>({256}));
    // Of the two chunks held back only the newer shows when the pause ends, so 512 never appears
    // and the second value is 768.
    EXPECT_TRUE(Wait::forMs([&] { return values.size() == 2; }, conditionBound));
    EXPECT_EQ(values.last(), 768);
    progress.advanced(1024, 1024);
    // No events are processed before this check: the chunk that reaches the total is shown within
    // the call itself.
    EXPECT_EQ(values.last(), 1024);
    EXPECT_EQ(progress.bar()->format(), QStringLiteral("1 024 / 1 024 B · 0 s"));
    progress.ended();
    EXPECT_EQ(progress.bar()->value(), 0);
    EXPECT_FALSE(progress.bar()->isVisibleTo(&progress));

    // ended() set the bar back to 0, which was recorded as a value too.
    values.clear();
    progress.started(TransferEstimate::Unit::pieces);
    // Amounts arrive in bytes, but the bar counts pieces: 3 * serverPieceSize shows as 3. The
    // total is four pieces, so none of these three shows merely for being the last, and the pause
    // of one second holds none back.
    for (uint32_t piece = 1; piece <= 3; ++piece) {
        progress.advanced(piece * serverPieceSize, 4 * serverPieceSize);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(values, QList<int>({1, 2, 3}));
}

} // namespace
