// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Where one unit is reached: a serial port, given as a device path or as
// port comN of the port map (the window's), or a user id on the relay server.
struct UnitRoute {
    enum class Path { serial, relay };

    Path path = Path::serial;
    QString port;       // serial: the path or "comN" as given
    int portNumber = 0; // serial: N of comN; 0 for a device path
    QString userId;     // relay
    // relay: the server, from the units file or else --relay; port 0 until
    // the run fills in the default.
    QString relayHost;
    int relayPort = 0;
    QString name; // the unit's name in file names ({name}) and the summary

    static constexpr int maxPortNumber = 256;

    // A device path or comN. The name is the device's file name or "comN".
    static UnitRoute serialPort(const QString& port);
    static UnitRoute relayUser(const QString& userId);

    // N of "comN" (any letter case, N from 1 to 256); 0 for anything else.
    static int comNumber(const QString& text);
    // "com" followed by digits, whatever the number.
    static bool looksLikeComName(const QString& text);
    // A device path ("/dev/ttyUSB0", "./tty", "../tty") or a com name.
    static bool looksLikePort(const QString& text);

    // The route as a script gets it: the port as given, or the relay unit as
    // a units file names it, relay://HOST:PORT/ID (an IPv6 host in brackets),
    // so that one user id on two servers reads as two units.
    QString text() const;
};
