// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <array>

// Where the default port map looks for devices: the device folder, and the
// folder in which udev names each USB adapter by its maker, product and serial
// number. Tests point both at folders of their own.
struct DeviceFolders {
    QString devices = QStringLiteral("/dev");
    QString adapters = QStringLiteral("/dev/serial/by-id");
    QString system = QStringLiteral("/sys"); // the kernel's device attributes
};

// The program's own settings, read once at start from
// $XDG_CONFIG_HOME/velaconf/velaconf.conf (INI) and handed to whoever needs
// them. A missing key keeps its built-in default.
struct AppSettings {
    static constexpr int portCount = 256; // ports com1 to com256

    QString devicePassword = QStringLiteral("0958");     // device/password
    QString accessWord = QStringLiteral("quilsendorap"); // service/accessWord
    QString relayHost = QStringLiteral("localhost");     // relay/host
    int relayPort = 80;                                  // relay/port
    QString relayUserId;                                 // relay/userId; empty: the edition's
    // backup/askBeforeWrite: before a write to a unit that has no backup from
    // the last hour, the window offers to back it up first.
    bool askBackupBeforeWrite = true;
    // write/verify: what a write sent is read back and compared.
    bool verifyWrites = true;
    // write/changesOnly: a write sends only what differs from what the unit
    // was read to hold (off: whole blocks).
    bool writeChangesOnly = true;
    std::array<QString, portCount> portOverrides; // ports/comN; empty: default map
    // ports/byId/comN: the adapter link (a path in the adapters folder) that
    // port n keeps across re-plugging, whatever node the adapter gets.
    std::array<QString, portCount> adapterLinks;
    bool traceEnabled = false; // trace/enabled: the support trace records the link
    // registry/url: the unit registry on a database server
    // ("postgresql://user@host/db"); empty: the embedded one in the data folder.
    // Never a password: that stays in libpq's own ~/.pgpass or PGPASSFILE.
    QString registryUrl;

    // Stores trace/enabled in the settings file; false when it cannot be written.
    static bool storeTraceEnabled(bool enabled);

    // The settings file of this user (it need not exist).
    static QString filePath();
    // The data folder the two editions and the command line share
    // ($XDG_DATA_HOME/velaconf/, ending with '/'); empty when there is none.
    // Not AppDataLocation: that follows each program's own name.
    static QString dataFolder();
    static AppSettings load();

    // The device path of port n (1 to 256): the setting ports/comN, else the
    // adapter remembered for n, else the default map; empty when the port has
    // no path. A node that a remembered adapter holds now belongs to that
    // adapter's port only, so no device is listed twice.
    QString portPath(int n) const { return portPath(n, DeviceFolders{}); }
    QString portPath(int n, const DeviceFolders& folders) const;
};

// The device path of port n in the default map (no adapters remembered),
// empty when there is none.
QString defaultPortPath(int n);
QString defaultPortPath(int n, const QString& deviceFolder);
// The port number that a node name ("ttyUSB1") has in the default map; 0 when
// the name is outside the map.
int defaultPortNumber(const QString& nodeName);

// Remembers each adapter of the adapters folder that has not been seen yet
// (ports/byId/comN in the settings file): on the port number its node has in
// the default map, or, when another adapter or a ports/comN setting holds
// that number, the first free number of the same range. settings then holds
// what the file holds; returns how many adapters it remembered.
int rememberNewAdapters(AppSettings& settings, const DeviceFolders& folders = DeviceFolders{});
