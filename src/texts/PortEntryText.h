// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/PortIdentity.h"
#include "texts/Edition.h"

#include <QString>
#include <QStringList>

struct AppSettings;
class PortSurvey;
struct DeviceFolders;

// The entries of list 1005: 256 ports, then "not open".
constexpr int portEntryTotal = 257;
constexpr int notOpenEntryIndex = 256;

// The entry at index (0 to 255 for ports com1 to com256): "com1 — /dev/ttyUSB0
// — FT232R USB UART (A50285BI)" for a device that is there, showing the node
// a link leads to; "com2 — /dev/ttyUSB1 — absent" for one that is not; "not
// open" at index 256.
QString portEntryText(const Edition& chosen, int index, const QString& path,
                      const PortIdentity& identity);

// One entry of list 1005 with what it stands for: the window greys an entry
// whose device is absent and shows the details on request.
struct PortEntry {
    QString path; // the port map's path; empty for "not open" and unmapped ports
    PortIdentity identity;
    QString text;
    bool remembered = false; // an adapter the port map keeps for this port (ports/byId/comN)
};

// The whole list for the port map of settings, with the system asked once.
QList<PortEntry> portEntries(const Edition& chosen, const AppSettings& settings,
                             const PortSurvey& survey, const DeviceFolders& folders);

// What the device is, as the entry shows it after the path: "FT232R USB UART
// (A50285BI)", "pseudo-terminal", "on-board", "absent" …
QString identityText(const Edition& chosen, const PortIdentity& identity);

// Everything the system tells of the device, for a closer look: product,
// maker, serial number, USB ids.
QString identityDetails(const Edition& chosen, const PortIdentity& identity);
