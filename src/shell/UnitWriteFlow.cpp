// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitWriteFlow.h"

#include "UnitBackups.h"
#include "device/DeviceLink.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/Settings.h"
#include "registry/BackupMatch.h"
#include "registry/PendingJournal.h"
#include "registry/WriteRecorder.h"
#include "texts/ToolTexts.h"

#include <QDateTime>

UnitWrite::Options UnitWriteFlow::options(bool checkHeld) const {
    UnitWrite::Options options;
    options.delta = host_.settings().writeChangesOnly;
    options.verify = host_.settings().verifyWrites;
    options.checkHeld = checkHeld;
    return options;
}

bool UnitWriteFlow::write(std::vector<UnitWrite::Block> blocks, bool guarded,
                          UnitRegistry::BackupReason reason) {
    if (host_.link().busy()) return false;
    UnitBackups::WriteGuard guard;
    if (guarded) {
        guard = backups_.guardWrite(reason);
        if (!guard.proceed) return false;
    }
    // A backup taken a moment ago is what the unit holds: only what differs
    // from it goes out, without reading it once more.
    if (guard.backup) UnitWrite::setHeld(blocks, *guard.backup);
    DeviceCommand command(host_, host_.link());
    const UnitWrite::Outcome outcome =
        UnitWrite::perform(command, blocks, options(guard.backup == nullptr));
    // The unit the journal enters the write under: the IMEI the question
    // before it read, or the one read earlier from the unit of this port or route.
    const QString imei = guard.imei.isEmpty() ? host_.link().unitImei() : guard.imei;
    return settle(blocks, outcome, guard.backup.get(), guard.backupPath, guard.unrecorded, imei,
                  reason);
}

QString UnitWriteFlow::enter(const QString& imei, const UnitWrite::Outcome& outcome,
                             const std::vector<UnitWrite::Block>& sent, bool restAsBackup) const {
    // Another transfer held the link: nothing happened to the unit.
    if (outcome.result == UnitWrite::Result::busy) return {};
    const Edition& chosen = host_.edition();
    const QString url = host_.settings().registryUrl;
    const QDateTime now = QDateTime::currentDateTime();
    const QString failed = WriteRecorder(url).record(imei, outcome, sent, chosen, now);
    if (!failed.isEmpty()) {
        // Kept for units sync, as the command line keeps its writes' entries.
        const QString kept =
            PendingJournal(AppSettings::dataFolder())
                .keep(imei, UnitRegistry::journalEntryOf(0, outcome, sent,
                                                         WriteRecorder::changesOf(sent, chosen),
                                                         now, UnitRegistry::currentUser()));
        return failed + u'\n' +
               (kept.isEmpty() ? toolText(chosen, ToolText::cliJournalNotKept)
                               : toolText(chosen, ToolText::cliJournalSyncLater).arg(kept));
    }
    if (outcome.result == UnitWrite::Result::verified ||
        outcome.result == UnitWrite::Result::unchanged)
        return BackupMatch(url).afterWrite(imei, sent, restAsBackup, chosen, now);
    return {};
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
                           const QString& unrecorded, const QString& imei,
                           UnitRegistry::BackupReason reason) {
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
    // The backup just taken is the registry's latest only when the registry took it.
    const bool restAsBackup = backup != nullptr && unrecorded.isEmpty();
    // A unit the registry does not know is offered with whatever comes of the write.
    UnitOffer::Offer offer = backups_.offer().offerFor(imei, backupPath, reason);
    for (MessageAction& action : offer.actions)
        folder.push_back(std::move(action));
    const QString offered = offer.text.isEmpty() ? QString() : u'\n' + offer.text;
    for (;;) {
        const QString text = UnitWrite::describe(outcome, sent, chosen);
        // The journal's failure comes after the outcome, which it never hides.
        const QString notEntered = enter(imei, outcome, sent, restAsBackup);
        const QString journal = (notEntered.isEmpty() ? QString() : u'\n' + notEntered) + offered;
        using Result = UnitWrite::Result;
        if (outcome.result == Result::busy) return false;
        if (outcome.result == Result::refused) {
            if (!notEntered.isEmpty()) host_.showMessage(notEntered, folder);
            return false;
        }
        if (outcome.ok()) {
            host_.showMessage(saved + (puttingBack ? putBackDone(sent) : text) + journal, folder);
            return !puttingBack;
        }
        if (outcome.result != Result::interrupted && outcome.result != Result::notVerified) {
            // Nothing was written: the status field has said so, this says it in full.
            host_.showMessage(saved + text + journal, folder);
            return false;
        }
        const std::vector<UnitWrite::Block> wayBack = UnitWrite::putBack(blocks, outcome, backup);
        const QString details = toolText(chosen, wayBack.empty() ? ToolText::writeWayBackNoBackup
                                                                 : ToolText::writeWayBack);
        host_.showMessage(saved + text + u' ' + details + journal, folder);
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
