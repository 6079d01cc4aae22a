// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitWriteFlow.h"

#include "UnitBackups.h"
#include "device/DeviceLink.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/Settings.h"
#include "texts/ToolTexts.h"

UnitWrite::Options UnitWriteFlow::options(bool checkHeld) const {
    UnitWrite::Options options;
    options.delta = host_.settings().writeChangesOnly;
    options.verify = host_.settings().verifyWrites;
    options.checkHeld = checkHeld;
    return options;
}

bool UnitWriteFlow::write(std::vector<UnitWrite::Block> blocks, bool guarded) {
    if (host_.link().busy()) return false;
    UnitBackups::WriteGuard guard;
    if (guarded) {
        guard = backups_.guardWrite();
        if (!guard.proceed) return false;
    }
    // A backup taken a moment ago is what the unit holds: only what differs
    // from it goes out, without reading it once more.
    if (guard.backup) UnitWrite::setHeld(blocks, *guard.backup);
    DeviceCommand command(host_, host_.link());
    const UnitWrite::Outcome outcome =
        UnitWrite::perform(command, blocks, options(guard.backup == nullptr));
    return settle(blocks, outcome, guard.backup.get(), guard.backupPath, guard.unrecorded);
}

QString UnitWriteFlow::putBackDone(const std::vector<UnitWrite::Block>& blocks) const {
    QStringList names;
    for (const UnitWrite::Block& block : blocks)
        if (!block.skip) names << UnitBlocks::name(host_.edition(), block.block);
    return toolText(host_.edition(), ToolText::writePutBackDone)
        .arg(names.join(QStringLiteral(", ")));
}

bool UnitWriteFlow::settle(const std::vector<UnitWrite::Block>& blocks, UnitWrite::Outcome outcome,
                           const SettingsImage* backup, const QString& backupPath,
                           const QString& unrecorded) {
    const Edition& chosen = host_.edition();
    std::vector<MessageAction> folder;
    QString saved;
    if (!backupPath.isEmpty()) {
        saved = (unrecorded.isEmpty() ? toolText(chosen, ToolText::backupSaved).arg(backupPath)
                                      : unrecorded) +
                u'\n';
        folder.push_back(UnitBackups::openFolder(chosen, backupPath));
    }
    DeviceCommand command(host_, host_.link());
    std::vector<UnitWrite::Block> sent = blocks;
    bool puttingBack = false;
    for (;;) {
        const QString text = UnitWrite::describe(outcome, sent, chosen);
        using Result = UnitWrite::Result;
        if (outcome.result == Result::busy || outcome.result == Result::refused) return false;
        if (outcome.ok()) {
            host_.showMessage(saved + (puttingBack ? putBackDone(sent) : text), folder);
            return !puttingBack;
        }
        if (outcome.result != Result::interrupted && outcome.result != Result::notVerified) {
            // Nothing was written: the status field has said so, this says it in full.
            host_.showMessage(saved + text, folder);
            return false;
        }
        const std::vector<UnitWrite::Block> wayBack = UnitWrite::putBack(blocks, outcome, backup);
        const QString details = toolText(chosen, wayBack.empty() ? ToolText::writeWayBackNoBackup
                                                                 : ToolText::writeWayBack);
        host_.showMessage(saved + text + u' ' + details, folder);
        // Cancel, Esc or closing the dialog leave the unit as it is now.
        QStringList answers{toolText(chosen, ToolText::writeAgain)};
        if (!wayBack.empty()) answers << toolText(chosen, ToolText::writePutBack);
        const int answer = host_.prompts().choose(text, details, answers, 0);
        std::vector<UnitWrite::Block> next;
        if (answer == 0)
            next = UnitWrite::again(puttingBack ? sent : blocks, outcome);
        else if (answer == 1 && !wayBack.empty())
            next = wayBack;
        else
            return false;
        puttingBack = puttingBack || answer == 1;
        // The ranges named are written as they are, then read back.
        sent = next;
        outcome = UnitWrite::perform(command, sent, options(false));
    }
}
