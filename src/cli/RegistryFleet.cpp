// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryFleet.h"

#include "registry/UnitRegistry.h"

#include <QFileInfo>

// Turns registry units into the text of a units list and has UnitList parse it, so both kinds of
// fleet pass the same checks. names() decides whether the option means the registry and must hold
// before read() is called, as read() cuts the filter off by position. A registry failure ends in
// the list's error with registryFailed set.
bool RegistryFleet::names(const QString& units) {
    return units == source || units.startsWith(source + u':');
}

RegistryFleet::Reading RegistryFleet::read(const QString& units, const QString& registryUrl,
                                           const Edition& words) {
    Reading reading;
    // "@registry:north" gives "north"; a bare "@registry" gives an empty filter.
    const QString filter = units.mid(source.size() + 1);
    UnitRegistry registry;
    std::vector<UnitRegistry::Unit> found;
    UnitRegistry::Status status = registry.open(registryUrl);
    if (status.ok()) status = registry.findUnits(filter, found);
    if (!status.ok()) {
        reading.list.error = registry.text(status, words);
        reading.registryFailed = true;
        return reading;
    }
    // The units as a units list says them, so that they are checked as one is
    // (one route, one name each).
    QString text;
    for (const UnitRegistry::Unit& unit : found) {
        QString route;
        if (!unit.portLink.isEmpty() && QFileInfo::exists(unit.portLink))
            route = unit.portLink;
        else if (!unit.relayUserId.isEmpty())
            route = unit.relayServer.isEmpty()
                        ? unit.relayUserId
                        : QStringLiteral("relay://%1/%2").arg(unit.relayServer, unit.relayUserId);
        // A space would split the route in the line built below, where a space parts route and
        // name.
        if (route.isEmpty() || route.contains(u' ') || route.startsWith(u'#')) {
            reading.unreachable << unit.name;
            continue;
        }
        text += route + u' ' + unit.name + u'\n';
    }
    reading.list = UnitList::parse(text, units, words);
    return reading;
}
