// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FieldTable.h"
#include "platform/Settings.h"
#include "texts/Edition.h"

// The ports command: the port map as the window's port search sees it, each
// port that is mapped by hand or has a device: present or absent, what the
// device is, and whether this user may open it and nobody holds it (with
// the reason when not). Nothing is opened and nothing is sent.
namespace PortList {

// Fields: port, path, state (free, absent, denied, busy), device, reason.
FieldTable table(const AppSettings& settings, const Edition& words);
// The same table for a person to read: its heads and states in the chosen
// words; the fields' names and states above stay for -t, -f and JSON.
FieldTable shown(const FieldTable& ports, const Edition& words);

} // namespace PortList
