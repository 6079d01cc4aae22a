// SPDX-License-Identifier: GPL-3.0-or-later
// The support trace as the window runs it: the setting turns it on, one read
// leaves its lines with the password masked, and the switch turns it off.
#include "InternetFixture.h"

#include "platform/Wait.h"
#include "texts/ToolTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class TraceWindow : public InternetFixture {
  protected:
    void SetUp() override {
        InternetFixture::SetUp();
        ASSERT_TRUE(state.isValid());
        savedState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
    }
    void TearDown() override {
        InternetFixture::TearDown();
        qputenv("XDG_STATE_HOME", savedState);
    }
    QString traceFolder() const { return state.path() + QStringLiteral("/velaconf/trace"); }
    // Every line of the trace files, oldest day first.
    QStringList traceLines() const {
        QStringList lines;
        const QDir folder(traceFolder());
        for (const QString& name :
             folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromUtf8(file.readAll())
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return lines;
    }
    bool traceWritten() const {
        const SupportTrace* trace = window->supportTrace();
        return trace &&
               Wait::forMs([trace] { return trace->written() == trace->queued(); }, conditionBound);
    }
    static bool traceSetting() {
        return QSettings(AppSettings::filePath(), QSettings::IniFormat)
            .value(QStringLiteral("trace/enabled"))
            .toBool();
    }

    QTemporaryDir state;
    QByteArray savedState;
};

TEST_F(TraceWindow, OffByDefault) {
    simulateDevice(1);
    openWindow();
    ASSERT_TRUE(portFound());
    EXPECT_EQ(window->supportTrace(), nullptr);
    EXPECT_EQ(window->link().trace(), nullptr);
    EXPECT_FALSE(QDir(traceFolder()).exists());
}

TEST_F(TraceWindow, OneReadIsMarkedWithItsCommandAndThePasswordNeverShows) {
    AppSettings::storeTraceEnabled(true);
    simulateDevice(1);
    openWindow();
    ASSERT_TRUE(portFound());
    ASSERT_NE(window->supportTrace(), nullptr);
    ASSERT_TRUE(traceWritten());
    const qsizetype before = traceLines().size(); // the port search's probe

    press(configurationPage(), 1025); // the configuration block, 200 bytes
    ASSERT_EQ(status(), loadText(Edition::czech(), 5));
    ASSERT_TRUE(traceWritten());

    const QStringList lines = traceLines().mid(before);
    ASSERT_GE(lines.size(), 3);
    const QString time = QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ");
    EXPECT_TRUE(lines[0].contains(
        QRegularExpression(time + QStringLiteral("== memory read 0x0400, 200 B, serial$"))))
        << lines[0].toStdString();
    // Request and reply: the start byte, the password as "**", kind 1,
    // address 0x400, length 200, then 'r' from the window and 'a' from the unit.
    EXPECT_TRUE(lines[1].contains(QRegularExpression(
        time + QStringLiteral(">unit  aa \\*\\* \\*\\* \\*\\* \\*\\* 01 00 04 00 00 c8 00 00 00 72 "
                              "[0-9a-f]{2}  \\.\\*\\*\\*\\*\\.{9}r.$"))))
        << lines[1].toStdString();
    const auto reply = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("<unit "));
    });
    ASSERT_NE(reply, lines.end());
    EXPECT_TRUE(reply->contains(QRegularExpression(
        time +
        QStringLiteral("<unit  aa \\*\\* \\*\\* \\*\\* \\*\\* 01 00 04 00 00 c8 00 00 00 61 "))))
        << reply->toStdString();
    // The reply whole: header, 200 bytes of data, their sum and line feed.
    qsizetype replyBytes = 0;
    for (const QString& line : lines)
        if (line.contains(QStringLiteral("<unit ")))
            replyBytes += line.mid(20, 16 * 3).split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    EXPECT_EQ(replyBytes, 17 + 200 + 2);
    // "0958" nowhere, neither in hex nor as text, in any line of the day.
    for (const QString& line : traceLines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("30 39 35 38"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("0958"))) << line.toStdString();
    }
}

TEST_F(TraceWindow, TheSwitchStartsAndStopsTheTraceAndKeepsTheSetting) {
    openWindow(Edition::english());
    window->setTraceEnabled(true);
    ASSERT_NE(window->supportTrace(), nullptr);
    EXPECT_EQ(window->link().trace(), window->supportTrace());
    EXPECT_EQ(window->supportTrace()->folder(), traceFolder());
    EXPECT_TRUE(traceSetting());
    EXPECT_EQ(status(), toolText(Edition::english(), ToolText::traceOn).arg(traceFolder()));

    window->setTraceEnabled(false);
    EXPECT_EQ(window->supportTrace(), nullptr);
    EXPECT_EQ(window->link().trace(), nullptr);
    EXPECT_FALSE(traceSetting());
    EXPECT_EQ(status(), toolText(Edition::english(), ToolText::traceOff));
}

} // namespace
