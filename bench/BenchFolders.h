// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Points the program's settings and data folders (XDG_CONFIG_HOME,
// XDG_DATA_HOME) into root and maps every port to a missing file there, so
// no port of this machine takes part in a measurement.
void useFoldersWithoutPorts(const QString& root);
