#pragma once
#include <QString>
#include <array>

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
    std::array<QString, portCount> portOverrides;        // ports/comN; empty: default map

    // The settings file of this user (it need not exist).
    static QString filePath();
    static AppSettings load();

    // The device path of port n (1 to 256): the setting ports/comN, else the
    // default map; empty when the port has no path.
    QString portPath(int n) const;
};

// The device path of port n in the default map, empty when there is none.
QString defaultPortPath(int n);
