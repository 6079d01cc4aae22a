// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "InternetFixture.h"
#include "device/QtPrinting.h"
#include "relay-sim/RelayServer.h"
#include "relay-sim/RelayService.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

// How the window reaches the unit.
enum class UnitPath { serial, relay };

// The real window with a program folder of its own (so backups/ and config/
// start missing), reaching a simulated unit either on a pseudo-terminal or
// behind relay-sim on loopback.
class DataToolsFixture : public InternetFixture {
  protected:
    void TearDown() override;

    // The window on the unit over the path; the unit saw no request yet.
    void openOn(UnitPath path, const Edition& chosen = Edition::czech());
    // The unit on the path last opened.
    DeviceModel& unit() const;

    // A menu command by its name ("backUpUnit", "compareWithUnit" …).
    QAction* action(const char* name) const;
    QMenu* menu(const char* name) const;
    void trigger(const char* name) const;
    // Waits (bounded) until the status field shows text.
    bool statusShows(const QString& text) const;
    bool statusStartsWith(const QString& text) const;

    // The unit's four blocks as a settings file of the edition holds them.
    QByteArray unitBlocks(const Edition& chosen) const;
    // Bytes into the unit's memory, as if it had held them all along.
    void poke(uint32_t address, const std::vector<uint8_t>& bytes);
    void pokeText(uint32_t address, const char* text); // with its zero byte

    QString backupFolder() const { return programFolder + QStringLiteral("backups/"); }
    QStringList backups() const;
    // Requests of the unit that write ('w').
    std::size_t writesSeen() const;

    // Types the text into the focused control as key presses do, Czech
    // letters too.
    static void typeInto(QWidget* control, const QString& text);

  private:
    std::unique_ptr<DeviceModel> relayUnit_;
    std::unique_ptr<RelayService> relayService_;
    std::unique_ptr<RelayServer> relay_;
};
