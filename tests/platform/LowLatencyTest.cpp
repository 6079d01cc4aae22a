// SPDX-License-Identifier: GPL-3.0-or-later
// Low latency on USB adapters: every open asks the driver for it, a driver
// that refuses does not stop the port from opening, and the hold-back timer
// of an adapter is read from the kernel's attributes.
#include "Terminal.h"
#include "platform/AdapterLatency.h"
#include "platform/SerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <asm/ioctls.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <vector>

namespace {

// A driver of the test's own: what it does with the serial settings calls.
enum class Driver { none, keeps, refuses, drops, hadItAlready };
// The state shared between the fake driver and the test, kept at file level because fakeDriver is
// a plain function with no object behind it. Each case must set all three before it opens the
// port.
Driver driver = Driver::none;
int driverFlags = 0;
std::vector<unsigned long> asked;

// Stands in for ioctl and follows its convention: 0 on success, -1 with errno on failure. The
// request is logged before it is answered, so refused calls appear in the list too.
int fakeDriver(int, unsigned long request, void* argument) {
    asked.push_back(request);
    auto* serial = static_cast<serial_struct*>(argument);
    if (driver == Driver::none) {
        errno = ENOTTY;
        return -1;
    }
    if (request == TIOCGSERIAL) {
        *serial = serial_struct{};
        serial->flags = driverFlags;
        return 0;
    }
    if (request == TIOCSSERIAL) {
        if (driver == Driver::refuses) {
            errno = EINVAL;
            return -1;
        }
        // Only "keeps" stores the new flags. "drops" reports success as well but changes nothing,
        // which can be noticed only by reading the settings again.
        if (driver == Driver::keeps) driverFlags = serial->flags;
        return 0;
    }
    errno = EINVAL;
    return -1;
}

TEST(LowLatency, EveryOpenAsksAndARefusalStillOpens) {
    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    // The expected requests trace how far each open gets. One read is enough if the driver has no
    // settings or the flag is already set; a refused write ends it there; an accepted write is
    // followed by a second read to see whether the flag stayed.
    const struct {
        Driver driver;
        int flagsBefore;
        SerialPort::LowLatency result;
        std::vector<unsigned long> asked;
    } cases[] = {
        {Driver::none, 0, SerialPort::LowLatency::notSerial, {TIOCGSERIAL}},
        {Driver::keeps,
         0,
         SerialPort::LowLatency::granted,
         {TIOCGSERIAL, TIOCSSERIAL, TIOCGSERIAL}},
        {Driver::refuses, 0, SerialPort::LowLatency::refused, {TIOCGSERIAL, TIOCSSERIAL}},
        {Driver::drops,
         0,
         SerialPort::LowLatency::refused,
         {TIOCGSERIAL, TIOCSSERIAL, TIOCGSERIAL}},
        {Driver::hadItAlready, ASYNC_LOW_LATENCY, SerialPort::LowLatency::granted, {TIOCGSERIAL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.driver));
        driver = c.driver;
        driverFlags = c.flagsBefore;
        asked.clear();
        SerialPort port;
        // Must come before open(), because it is the open that asks the driver.
        port.setSystemIoctl(fakeDriver);
        EXPECT_EQ(port.lowLatency(), SerialPort::LowLatency::notAsked);
        // The open has to succeed in every case, including those where low latency is refused or
        // the driver knows no serial settings.
        ASSERT_EQ(port.open(terminal.path().toStdString()), 0);
        EXPECT_EQ(port.lowLatency(), c.result);
        EXPECT_EQ(asked, c.asked);
        if (c.driver == Driver::keeps) {
            EXPECT_TRUE(driverFlags & ASYNC_LOW_LATENCY);
        }
        port.close();
        // The result belongs to the open port, so closing it goes back to notAsked rather than
        // keeping the last answer.
        EXPECT_EQ(port.lowLatency(), SerialPort::LowLatency::notAsked);
    }
}

// The system's own driver of a pseudo-terminal has no serial settings.
TEST(LowLatency, APseudoTerminalIsNoSerialDriver) {
    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    SerialPort port;
    // No fake driver is installed here, so the answer comes from the kernel itself.
    ASSERT_EQ(port.open(terminal.path().toStdString()), 0);
    EXPECT_EQ(port.lowLatency(), SerialPort::LowLatency::notSerial);
}

TEST(LowLatency, TheAdaptersTimerComesFromTheKernelsAttributes) {
    QTemporaryDir system;
    ASSERT_TRUE(system.isValid());
    const struct {
        const char* node;
        const char* content; // null: no file
        int ms;
    } cases[] = {
        {"/dev/ttyUSB0", "16\n", 16},   {"/dev/ttyUSB1", "1\n", 1}, {"/dev/ttyACM0", nullptr, -1},
        {"/dev/ttyUSB2", "fast\n", -1}, {"/dev/ttyUSB3", "", -1},
    };
    for (const auto& c : cases) {
        const QString node = QString::fromLatin1(c.node);
        const QString file = AdapterLatency::timerFile(node, system.path());
        // mid(5) cuts off "/dev/", so "/dev/ttyUSB0" looks in the folder "class/tty/ttyUSB0" below
        // the given system folder. The temporary folder takes that place here, so the machine's
        // real adapters play no part.
        EXPECT_EQ(file, system.path() + "/class/tty/" + node.mid(5) + "/device/latency_timer");
        // A null content leaves the file out, while an empty string creates an empty file. Both
        // must give -1, as must text that is not a number.
        if (c.content) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
            // The file object goes out of scope at the end of this block, which closes it and
            // writes out its content before timerMs() reads it.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        EXPECT_EQ(AdapterLatency::timerMs(node, system.path()), c.ms) << c.node;
    }
}

} // namespace
