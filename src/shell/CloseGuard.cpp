// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloseGuard.h"

#include "SettingsFiles.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "texts/ToolTexts.h"

#include <QStringList>

// Lets the window close at once when editedBlocks() is empty; otherwise the block names, joined
// with commas, go into the question's details and the answer decides.
bool CloseGuard::mayClose() const {
    const QStringList edited = files_.editedBlocks();
    if (edited.isEmpty()) return true;
    const Edition& chosen = host_.edition();
    return host_.prompts().ask(
        toolText(chosen, ToolText::closeQuestion),
        toolText(chosen, ToolText::closeDetails).arg(edited.join(QStringLiteral(", "))), false);
}
