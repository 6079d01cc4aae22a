// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusReport.h"

#include "device/DeviceLink.h"
#include "link/Poster.h"
#include "pages/PageHost.h"
#include "texts/ToolTexts.h"

// Puts the outcome of block transfers into the status field: show writes a text at once and also
// posts it if the link has a poster.
void StatusReport::show(PageHost& host, const QString& text) {
    host.showStatusLine(text);
    if (Poster* poster = host.link().poster()) poster->postStatusLine(text.toStdString());
}

QString StatusReport::readFailure(const Edition& chosen, const UnitBlocks::Result& result) {
    const QString block = UnitBlocks::name(chosen, result.failed);
    // Tells a refused read from a failed one.
    return toolText(chosen, result.refused ? ToolText::blockReadRefused : ToolText::blockReadFailed)
        .arg(block);
}
