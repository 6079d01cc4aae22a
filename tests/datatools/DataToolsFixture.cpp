// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataToolsFixture.h"

#include "device/ConfigurationBlock.h"
#include "device/NumberListBlock.h"
#include "device/ServerBlock.h"
#include "device/WeekProgramBlock.h"
#include "platform/Settings.h"
#include "platform/Wait.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <cstring>

// Gives a test the window talking to a simulated unit, directly over a serial port or through a
// local relay server. A test calls openOn first; it fills relayUnit_ on the relay path only, and
// unit() uses that pointer to pick the model that the memory and request helpers work on. Action
// and status helpers drive the window from the other end.
void DataToolsFixture::TearDown() {
    InternetFixture::TearDown();
    // relay_ is null after a serial test.
    if (relay_) relay_->stop();
}

void DataToolsFixture::openOn(UnitPath path, const Edition& chosen) {
    if (path == UnitPath::serial) {
        simulateDevice(3);
        openWindow(chosen);
        // A failed ASSERT leaves only openOn; the calling test still runs on.
        ASSERT_TRUE(portFound());
        sim->model.clearRequests();
        return;
    }
    // Each object is built on the one before. The header declares them in this order too, so they
    // are destroyed server first and model last.
    relayUnit_ = std::make_unique<DeviceModel>();
    relayService_ = std::make_unique<RelayService>(*relayUnit_);
    relay_ = std::make_unique<RelayServer>(*relayService_);
    ASSERT_TRUE(serveRelayOnLoopback(*relay_));
    // The relay session polls at a fraction of its real period; its waits
    // for the server are the real ones, whatever the machine's speed.
    timing = fastPollTiming();
    openWindow(chosen);
    choosePort(256); // "not open": every command goes through the server
    ASSERT_FALSE(window->link().portOpen());
    relayUnit_->clearRequests();
}

DeviceModel& DataToolsFixture::unit() const {
    return relayUnit_ ? *relayUnit_ : sim->model;
}

QAction* DataToolsFixture::action(const char* name) const {
    return window->findChild<QAction*>(QLatin1String(name));
}

QMenu* DataToolsFixture::menu(const char* name) const {
    return window->findChild<QMenu*>(QLatin1String(name));
}

void DataToolsFixture::trigger(const char* name) const {
    QAction* command = action(name);
    ASSERT_NE(command, nullptr) << name;
    command->trigger();
}

bool DataToolsFixture::statusShows(const QString& text) const {
    return Wait::forMs([&] { return status() == text; }, conditionBound);
}

bool DataToolsFixture::statusStartsWith(const QString& text) const {
    // An empty text matches at once.
    return Wait::forMs([&] { return status().startsWith(text); }, conditionBound);
}

QByteArray DataToolsFixture::unitBlocks(const Edition& chosen) const {
    DeviceModel& model = unit();
    QByteArray bytes;
    const auto add = [&](uint32_t address, std::size_t size) {
        const std::vector<uint8_t> block = model.peek(address, size);
        bytes.append(reinterpret_cast<const char*>(block.data()),
                     static_cast<qsizetype>(block.size()));
    };
    // Only this block's size depends on the edition; the order of the four calls sets the layout
    // of the result.
    add(ConfigurationBlock::address, static_cast<std::size_t>(chosen.configurationBlockSize));
    add(NumberListBlock::address, NumberListBlock::size);
    add(ServerBlock::address, ServerBlock::size);
    add(WeekProgramBlock::address, WeekProgramBlock::size);
    return bytes;
}

void DataToolsFixture::poke(uint32_t address, const std::vector<uint8_t>& bytes) {
    // This is a local copy, so the change reaches the unit only through setMemory.
    DeviceMemory memory = unit().memory();
    memory.write(address, bytes.data(), bytes.size());
    unit().setMemory(memory);
}

void DataToolsFixture::pokeText(uint32_t address, const char* text) {
    // The + 1 takes in the terminator: "+420" pokes five bytes.
    poke(address, std::vector<uint8_t>(text, text + std::strlen(text) + 1));
}

QStringList DataToolsFixture::backups() const {
    // A missing folder gives an empty list.
    return QDir(backupFolder()).entryList(QDir::Files, QDir::Name);
}

std::size_t DataToolsFixture::writesSeen() const {
    std::size_t writes = 0;
    // Counts requests, not bytes, since the last clearRequests, which openOn calls at its end.
    for (const SeenRequest& request : unit().requests())
        if (request.header.command == 'w') ++writes;
    return writes;
}

void DataToolsFixture::typeInto(QWidget* control, const QString& text) {
    // The letter travels as the event's text, so it needs no key code of its own.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}
