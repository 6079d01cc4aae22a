// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/SignalMeter.h"
#include "PageBench.h"
#include "device/SignalWatch.h"
#include "link/DeviceRequest.h"
#include "pages/ConfigurationPage.h"
#include "pages/SignalMeterPanel.h"
#include "platform/Wait.h"
#include "texts/ToolTexts.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

namespace {

std::vector<uint8_t> kindsSeen(const DeviceModel& device) {
    std::vector<uint8_t> kinds;
    for (const SeenRequest& request : device.requests())
        kinds.push_back(request.header.kind);
    return kinds;
}

std::size_t countKind(const std::vector<uint8_t>& kinds, uint8_t kind) {
    return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), kind));
}

TEST(SignalLevel, ReadsTheFirstNumberUpTo33) {
    const struct {
        const char* text;
        int level;
        SignalWatch::Band band;
    } cases[] = {
        {"23", 23, SignalWatch::Band::excellent}, {"0", 0, SignalWatch::Band::none},
        {"CSQ: 9,0", 9, SignalWatch::Band::poor}, {"10", 10, SignalWatch::Band::fair},
        {"15", 15, SignalWatch::Band::good},      {"33", 33, SignalWatch::Band::excellent},
        {"99", -1, SignalWatch::Band::none},      {"34", -1, SignalWatch::Band::none},
        {"", -1, SignalWatch::Band::none},        {"signal?", -1, SignalWatch::Band::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignalWatch::levelOf(QString::fromLatin1(c.text)), c.level) << c.text;
        if (c.level >= 0) {
            EXPECT_EQ(SignalWatch::bandOf(c.level), c.band) << c.text;
        }
    }
}

// The ring keeps what lies within the span before the newest sample, and
// never more than it holds.
TEST(SignalLevel, KeepsTheLastFiveMinutes) {
    TestHost host;
    DeviceCommand command(host, host.link());
    SignalWatch watch(command);
    const auto start = SignalWatch::Clock::time_point{} + std::chrono::hours(1);
    for (int second = 0; second <= 600; ++second)
        watch.record({start + std::chrono::seconds(second), second % 34});
    ASSERT_EQ(watch.sampleCount(), 301u);
    EXPECT_EQ(watch.sample(0).time, start + std::chrono::seconds(300));
    EXPECT_EQ(watch.sample(300).time, start + std::chrono::seconds(600));
    for (int i = 0; i < 2000; ++i)
        watch.record({start + std::chrono::seconds(600) + std::chrono::milliseconds(i), 1});
    EXPECT_EQ(watch.sampleCount(), SignalWatch::capacity);
}

// Before any reading and after a silent one the note under the figure is
// longer than a band's name; it is written whole inside its column, not
// centred past the meter's left edge and under the plot.
TEST(SignalMeterNote, EveryNoteFitsItsColumn) {
    TestHost host;
    DeviceCommand command(host, host.link());
    SignalWatch watch(command);
    for (const Edition* edition : {&Edition::czech(), &Edition::english()}) {
        SignalMeter meter(*edition, watch);
        meter.resize(meter.sizeHint());
        const QFontMetricsF metrics(meter.font());
        const QRectF note = meter.noteArea();
        QStringList notes{toolText(*edition, ToolText::signalNoReading),
                          toolText(*edition, ToolText::signalNoAnswer)};
        for (int level = 0; level <= SignalWatch::maxLevel; ++level)
            notes << meter.bandName(level);
        for (const QString& text : notes)
            EXPECT_LE(metrics.horizontalAdvance(text), note.width()) << text.toStdString();

        for (const bool answered : {false, true}) {
            if (answered) {
                SignalWatch::Reading silent; // sent, and no reply came
                silent.outcome.ran = true;
                meter.showReading(silent);
            } else {
                meter.clearReading();
            }
            // Nothing of the note is painted on the meter's first columns.
            const QImage shown = meter.grab().toImage();
            const QRgb base = meter.palette().base().color().rgb();
            for (int y = static_cast<int>(note.top());
                 y < std::min<int>(note.bottom(), shown.height()); ++y)
                for (int x = 0; x < 2; ++x)
                    EXPECT_EQ(shown.pixel(x, y), base) << x << "," << y;
        }
    }
}

class SignalMeterSerial : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.ready());
        page.show();
        panel = page.signalMeter();
        ASSERT_NE(panel, nullptr);
        panel->watch().setInterval(std::chrono::milliseconds(50));
    }
    SerialBench bench;
    ConfigurationPage page{bench.host};
    SignalMeterPanel* panel = nullptr;
};

// Each reading is one signal request; leaving the page stops the readings.
TEST_F(SignalMeterSerial, ReadsOnceAnIntervalUntilThePageIsLeft) {
    panel->button()->click();
    ASSERT_TRUE(panel->watching());
    ASSERT_TRUE(Wait::forMs([&] { return panel->watch().sampleCount() >= 3; }, 20000));
    EXPECT_EQ(control<QLineEdit>(&page, 1005)->text(), QStringLiteral("23"));
    EXPECT_EQ(bench.host.status, QString()); // the status field is left alone

    page.hide();
    EXPECT_FALSE(panel->watching());
    EXPECT_FALSE(panel->button()->isChecked());
    ASSERT_FALSE(panel->inFlight());
    const std::vector<uint8_t> kinds = kindsSeen(bench.device());
    EXPECT_EQ(countKind(kinds, RequestKind::signal), kinds.size());
    // A request per reading; on a machine so busy that a reply misses the
    // reply wait, the reading sends its request again.
    EXPECT_GE(kinds.size(), panel->watch().sampleCount());
    // No reading follows, however long one waits.
    EXPECT_FALSE(Wait::forMs([&] { return bench.device().requestCount() > kinds.size(); }, 500));

    QAccessibleInterface* about = QAccessible::queryAccessibleInterface(panel->meter());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->role(), QAccessible::Chart);
    EXPECT_FALSE(about->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(about->text(QAccessible::Description).contains(QStringLiteral("23")));
}

// A command pressed while a reading is on the line waits for that exchange
// only: its request is the next the unit hears, and the meter has stopped.
TEST_F(SignalMeterSerial, ACommandTakesTheLineAfterTheReadingInFlight) {
    Faults faults;
    RequestRule readings;
    readings.kind = RequestKind::signal;
    faults.lateTo.push_back({readings, 300});
    bench.port.device.setFaults(faults);

    bool pressed = false;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (pressed || !panel->inFlight()) return;
        pressed = true;
        click(&page, 1000); // "? firmware ?"
    });
    presser.start(1);
    panel->start();
    ASSERT_TRUE(
        Wait::forMs([&] { return !control<QLineEdit>(&page, 1001)->text().isEmpty(); }, 20000));
    presser.stop();

    EXPECT_FALSE(panel->watching());
    const std::vector<uint8_t> kinds = kindsSeen(bench.device());
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.back(), RequestKind::firmware);
    EXPECT_EQ(countKind(kinds, RequestKind::firmware), 1u);
    // Every request before it was a reading, and the last of them the one
    // in flight when the button was pressed.
    EXPECT_EQ(countKind(kinds, RequestKind::signal), kinds.size() - 1);
    EXPECT_FALSE(Wait::forMs([&] { return bench.device().requestCount() > kinds.size(); }, 300));
}

// Through the server: one session a reading, one signal frame each.
TEST(SignalMeterRelay, ReadsThroughTheServerUntilStopped) {
    RelayBench bench;
    ASSERT_TRUE(bench.ready());
    ConfigurationPage page{bench.host};
    page.show();
    SignalMeterPanel* panel = page.signalMeter();
    panel->start();
    ASSERT_TRUE(Wait::forMs([&] { return panel->watch().sampleCount() >= 2; }, 30000));
    panel->button()->click();
    EXPECT_FALSE(panel->watching());
    ASSERT_TRUE(Wait::forMs([&] { return !panel->inFlight(); }, 30000));
    const std::vector<uint8_t> kinds = kindsSeen(bench.device);
    EXPECT_EQ(countKind(kinds, RequestKind::signal), kinds.size());
    EXPECT_EQ(kinds.size(), panel->watch().sampleCount());
    EXPECT_EQ(panel->watch().sample(0).level, 23);
}

} // namespace
