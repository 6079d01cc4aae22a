// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/UnitBlocks.h"

#include <QString>

class PageHost;

// How the data tools report in the status field.
class StatusReport {
  public:
    // Shows the text now and once more after the texts that a transfer
    // through the server has posted (they arrive queued, later), so that it
    // is the last text the user sees.
    static void show(PageHost& host, const QString& text);
    // Why a read of the unit's blocks stopped, naming the block.
    static QString readFailure(const Edition& chosen, const UnitBlocks::Result& result);
};
