// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "UnitList.h"

#include <QString>
#include <QStringList>

// --units @registry[:FILTER]: the registry's units as a fleet, filtered as
// the Units window's search filters them. A unit whose by-id link leads to a
// port that is present runs on that port; else a unit with a relay user id
// runs through its own server, or the one of --relay. A unit with neither
// is left out, and said.
class RegistryFleet {
  public:
    static constexpr QLatin1StringView source{"@registry"};
    // The units option names the registry rather than a file.
    static bool names(const QString& units);

    struct Reading {
        UnitList list;
        QStringList unreachable; // the names of the units left out
        bool registryFailed = false;
    };
    // registryUrl: as --registry or the setting give it.
    static Reading read(const QString& units, const QString& registryUrl, const Edition& words);
};
