// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar, Cancel and Esc while the window runs a transfer: over a
// paced serial line (19200 baud) and through the relay server in pieces.
#include "InternetFixture.h"

#include "pages/ConfigurationPage.h"
#include "pages/HistoryPage.h"
#include "platform/Wait.h"
#include "relay-sim/RelayServer.h"
#include "relay-sim/RelayService.h"
#include "shell/TransferProgress.h"
#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <set>

namespace {

constexpr uint32_t listAddress = 0x800;
constexpr uint32_t listSize = 34816;
constexpr int readNumbersButton = 1036;
constexpr int saveNumbersButton = 1037;

QString text(int number) {
    return loadText(Edition::czech(), number);
}

class TransferWindow : public InternetFixture {
  protected:
    void SetUp() override {
        InternetFixture::SetUp();
        // The writes here are about the bar and Cancel, not the backup offered first.
        setSetting(QStringLiteral("backup/askBeforeWrite"), false);
    }
    QProgressBar* bar() const { return window->progress()->bar(); }
    QPushButton* cancelButton() const { return window->progress()->cancelButton(); }

    // The device on port 1 sending its replies at 19200 baud; the window
    // shown, with the port found.
    void openPacedWindow() {
        simulateDevice(1);
        openWindow();
        window->show();
        ASSERT_TRUE(portFound());
        Faults paced;
        paced.pace = true;
        paced.paceRepliesOnly = true;
        sim->device.setFaults(paced);
    }

    // Every label the bar shows, taken when its value moves; the bar's and
    // the Cancel button's visibility at that moment.
    void watchBar() {
        QObject::connect(bar(), &QProgressBar::valueChanged, window.get(), [this] {
            if (bar()->format().isEmpty()) return; // emptied
            labels << bar()->format();
            shownWhileRunning = shownWhileRunning && bar()->isVisible() &&
                                cancelButton()->isVisible() && cancelButton()->isEnabled();
        });
    }

    // The user acts once the bar has reached value (bytes, or pieces through
    // the server): the action is queued, as a click or key press would be.
    // When it comes, the requests of the serial transfer sent so far are
    // counted: the last of them is the chunk in flight.
    void actWhenBarReaches(int value, std::function<void()> action) {
        QObject::connect(bar(), &QProgressBar::valueChanged, window.get(),
                         [this, value, action, done = false](int now) mutable {
                             if (done || now < value) return;
                             done = true;
                             barWhenActed = now;
                             QTimer::singleShot(0, window.get(), [this, action] {
                                 sendsWhenActed = window->link().exchange().lastSends();
                                 action();
                             });
                         });
    }
    void clickCancelAt(int value) {
        actWhenBarReaches(value, [this] { QTest::mouseClick(cancelButton(), Qt::LeftButton); });
    }

    bool barIsEmptyAndGone() const {
        return !bar()->isVisible() && !cancelButton()->isVisible() && bar()->format().isEmpty() &&
               bar()->value() == 0;
    }

    std::vector<uint8_t> deviceList() const { return sim->model.peek(listAddress, listSize); }
    std::size_t memoryWrites() const {
        std::size_t writes = 0;
        for (const SeenRequest& seen : sim->model.requests())
            writes += seen.header.kind == RequestKind::memory && seen.header.command == 'w';
        return writes;
    }
    // Chunks written, each once however often it was sent.
    std::size_t chunksWritten() const {
        std::set<uint32_t> addresses;
        for (const SeenRequest& seen : sim->model.requests())
            if (seen.header.kind == RequestKind::memory && seen.header.command == 'w')
                addresses.insert(seen.header.address);
        return addresses.size();
    }

    QStringList labels;
    bool shownWhileRunning = true;
    int barWhenActed = -1;
    uint32_t sendsWhenActed = 0;
};

TEST_F(TransferWindow, TheBarCountsBytesAndTimeLeftAndEmptiesAfter) {
    openPacedWindow();
    watchBar();
    EXPECT_TRUE(barIsEmptyAndGone()); // idle: nothing that looks like a field

    press(window->historyPage(), 1041); // 12 290 bytes in 49 chunks
    EXPECT_EQ(status(), text(5));

    // The first and the last chunk show, those between at most every
    // showPause: over 7 s, some of them.
    ASSERT_GE(labels.size(), 3);
    static const QRegularExpression label(
        QStringLiteral("^(\\d{1,3}(?: \\d{3})*) / 12 290 B · (\\d+) s$"));
    int previous = 0;
    for (const QString& shown : std::as_const(labels)) {
        const QRegularExpressionMatch match = label.match(shown);
        ASSERT_TRUE(match.hasMatch()) << shown.toStdString();
        const int done = match.captured(1).remove(QLatin1Char(' ')).toInt();
        EXPECT_GT(done, previous) << shown.toStdString();
        previous = done;
    }
    EXPECT_TRUE(labels[0].startsWith(QStringLiteral("256 / 12 290 B · ")))
        << labels[0].toStdString();
    EXPECT_EQ(labels.last(), QStringLiteral("12 290 / 12 290 B · 0 s"));
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_TRUE(barIsEmptyAndGone());
    EXPECT_TRUE(cancelButton()->isEnabled());
}

TEST_F(TransferWindow, CancelInTheMiddleOfAReadKeepsThePageAndShowsTheFailure) {
    openPacedWindow();
    const QStringList before = pagesState();
    const std::size_t requestsBefore = sim->model.requestCount();
    clickCancelAt(1024);

    press(configurationPage(), readNumbersButton);

    ASSERT_GE(barWhenActed, 1024);
    EXPECT_EQ(status(), text(6));
    EXPECT_EQ(changedLines(before, pagesState()), "");
    // The click came while a chunk was in flight: it stopped after that one.
    // The bar never runs ahead of the chunks done.
    EXPECT_EQ(sim->model.requestCount() - requestsBefore, sendsWhenActed);
    EXPECT_LT(static_cast<uint32_t>(barWhenActed), sendsWhenActed * 256);
    EXPECT_TRUE(barIsEmptyAndGone());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TransferWindow, CancelInTheMiddleOfAWriteSaysTheBlockIsPartlyWritten) {
    openPacedWindow();
    // The unit's list differs from the page's everywhere, so every byte written shows.
    DeviceMemory memory = sim->model.memory();
    const std::vector<uint8_t> filler(listSize, 0x5A);
    memory.write(listAddress, filler.data(), listSize);
    sim->model.setMemory(memory);
    const std::vector<uint8_t> unitBefore = deviceList();
    clickCancelAt(1024);
    answers.offerAnswers.push_back(-1); // the dialog about the write: closed

    press(configurationPage(), saveNumbersButton);

    EXPECT_EQ(status(), toolText(Edition::czech(), ToolText::writeCancelled));
    // The dialog named the block and the bytes that went out (chunks, not
    // sends: a busy machine's retry sends a chunk twice), and offered to
    // write again; what the unit held is not known, so not to put it back.
    ASSERT_EQ(answers.offers.size(), 1u);
    EXPECT_EQ(answers.offers[0].answers, QStringList{QStringLiteral("Zapsat znovu")});
    EXPECT_TRUE(answers.offers[0].question.startsWith(
        QStringLiteral("Zápis nebyl dokončen: z bloku „seznam čísel“ se do jednotky dostalo %1 z "
                       "34816 B")
            .arg(chunksWritten() * 128)))
        << answers.offers[0].question.toStdString();
    // What the page sent: its block as the save collected it.
    const NumberListBlock& page = window->configurationPage()->numberListBlock();
    const std::vector<uint8_t> pageList(page.data(), page.data() + listSize);
    ASSERT_EQ(std::count(pageList.begin(), pageList.end(), 0x5A), 0);
    const std::vector<uint8_t> unitAfter = deviceList();
    // Every send reached the unit, the one in flight at the click the last.
    ASSERT_EQ(memoryWrites(), sendsWhenActed);
    const std::size_t written = chunksWritten() * 128;
    EXPECT_LT(static_cast<uint32_t>(barWhenActed), written);
    EXPECT_TRUE(std::equal(pageList.begin(), pageList.begin() + written, unitAfter.begin()));
    EXPECT_TRUE(
        std::equal(unitBefore.begin() + written, unitBefore.end(), unitAfter.begin() + written));
    EXPECT_FALSE(statusHistory.contains(text(7)));
    EXPECT_TRUE(barIsEmptyAndGone());
}

TEST_F(TransferWindow, EscCancelsARunningTransferAndClosesAnIdleWindow) {
    openPacedWindow();
    const QStringList before = pagesState();
    const std::size_t requestsBefore = sim->model.requestCount();
    actWhenBarReaches(512, [this] { QTest::keyClick(window.get(), Qt::Key_Escape); });

    press(configurationPage(), readNumbersButton);

    ASSERT_GE(barWhenActed, 512);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->link().portOpen());
    EXPECT_EQ(status(), text(6));
    EXPECT_EQ(sim->model.requestCount() - requestsBefore, sendsWhenActed);
    EXPECT_LT(static_cast<uint32_t>(barWhenActed), sendsWhenActed * 256);
    EXPECT_EQ(changedLines(before, pagesState()), "");

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->link().portOpen());
}

// ---- Through the relay server, piece by piece ---------------------------

class RelayTransferWindow : public TransferWindow {
  protected:
    void SetUp() override {
        TransferWindow::SetUp();
        ASSERT_TRUE(serveRelayOnLoopback(relay));
    }
    void TearDown() override {
        relay.stop();
        TransferWindow::TearDown();
    }
    DeviceModel device;
    RelayService service{device};
    RelayServer relay{service};
};

TEST_F(RelayTransferWindow, TheBarCountsPiecesAndCancelStopsAWriteAfterThePieceInFlight) {
    openWindow();
    window->show();
    // No port: the commands go through the server. The search stays where it is.
    window->stopTicking();
    ASSERT_FALSE(window->link().portOpen());
    watchBar();

    press(configurationPage(), readNumbersButton);
    ASSERT_EQ(labels.size(), 7);
    static const QRegularExpression label(QStringLiteral("^(\\d) / 7 · \\d+ s$"));
    for (int k = 0; k < 7; ++k) {
        const QRegularExpressionMatch match = label.match(labels[k]);
        ASSERT_TRUE(match.hasMatch()) << labels[k].toStdString();
        EXPECT_EQ(match.captured(1).toInt(), k + 1);
    }
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_TRUE(barIsEmptyAndGone());

    // The whole list goes out (changes only is off): the page read it just now.
    window->findChild<QAction*>(QStringLiteral("writeChangesOnly"))->setChecked(false);
    const int sessionsBefore = service.requests(RelayCommand::sz);
    clickCancelAt(2);
    answers.offerAnswers.push_back(-1); // the dialog about the write: closed
    press(configurationPage(), saveNumbersButton);
    // The click came during the third piece: it stopped after that one.
    EXPECT_EQ(barWhenActed, 2);
    EXPECT_EQ(service.requests(RelayCommand::sz) - sessionsBefore, 3);
    EXPECT_EQ(settledStatus(toolText(Edition::czech(), ToolText::writeCancelled)),
              toolText(Edition::czech(), ToolText::writeCancelled));
    EXPECT_TRUE(barIsEmptyAndGone());
}

} // namespace
