// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "UnitRoute.h"
#include "texts/Edition.h"

#include <QString>
#include <vector>

// The units of a fleet, read from a text file (UTF-8), one unit a line:
//
//   # the boiler rooms
//   /dev/ttyUSB0      north
//   com3              south
//   356938035643809   cottage
//
//   relay://relay2.example.net:8080/KW7096Q  depot
//
// first the route (a device path or comN, a user id on the relay server of
// --relay, or relay://HOST[:PORT]/ID for a unit on a server of its own), then
// the unit's name, the rest of the line; without a name the unit is named by
// its user id or port. Blank lines and lines that start with '#' are
// skipped. A unit or a name that comes twice is refused: two units would
// write one file, or one unit would be served twice at once.
struct UnitList {
    std::vector<UnitRoute> units;
    QString error; // "FILE:LINE: reason" or "FILE: reason"; empty when read

    bool ok() const { return error.isEmpty(); }

    static constexpr qint64 maxFileSize = 1024 * 1024;
    // words gives the language of the error.
    static UnitList read(const QString& path, const Edition& words);
    // The same from the file's text; path only names the file in errors.
    static UnitList parse(const QString& text, const QString& path, const Edition& words);
};
