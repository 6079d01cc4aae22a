// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortSearch.h"

#include "device/DeviceLink.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "texts/PortProblemText.h"
#include "texts/ToolTexts.h"

#include <cerrno>

namespace {
// Reasons for a failed open during the search that the user can mend. A port
// without a device, or a node without a UART behind it, is no news.
bool worthTelling(int error) {
    return error == EACCES || error == EBUSY;
}

// Refusals with one remedy (no access to devices of one group) are told once.
QString likenessOf(const PortProblem& problem) {
    if (problem.kind == PortProblem::Kind::accessDenied)
        return problem.rootOnly ? QStringLiteral("root") : QStringLiteral("group ") + problem.group;
    return QStringLiteral("device ") + problem.device;
}

// "com3, com34–com64": port numbers in order, runs shortened.
QString portNames(const QList<int>& numbers) {
    QStringList names;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            ++last;
        QString name = QStringLiteral("com%1").arg(numbers[i]);
        if (last > i + 1) name += QStringLiteral("–com%1").arg(numbers[last]);
        names.append(name);
        if (last == i + 1) names.append(QStringLiteral("com%1").arg(numbers[last]));
        i = last + 1;
    }
    return names.join(QStringLiteral(", "));
}
} // namespace

PortSearch::PortSearch(DeviceLink& link, PageHost& host, PortControls& controls)
    : link_(link), host_(host), controls_(controls) {}

void PortSearch::restart() {
    state_ = searching;
    searchTicks_ = startTicks;
    portIndex_ = -1;
    pendingArrival_ = -1;
    refusals_.clear();
}

bool PortSearch::step() {
    switch (state_) {
    case searching:
        return searchStep();
    case found:
        announce();
        return true;
    case givenUp:
    case idle:
        if (pendingArrival_ >= 0 && !link_.busy()) {
            // Its probe waits for the reply, so it runs from the event loop,
            // as the search's own probes do.
            const int index = pendingArrival_;
            pendingArrival_ = -1;
            QMetaObject::invokeMethod(
                this, [this, index] { deviceAppeared(index); }, Qt::QueuedConnection);
        }
        break;
    case probingArrival:
        break;
    }
    return true;
}

bool PortSearch::searchStep() {
    ++searchTicks_;
    // A transfer of a page or of the password change owns the open port; the
    // search waits for it instead of closing the port under it.
    if (searchTicks_ < ticksPerPort || probeRunning_ || link_.busy()) return true;
    ++portIndex_;
    searchTicks_ = 0;
    if (portIndex_ >= searchedPorts) {
        giveUp();
        return false;
    }
    host_.showStatusLine(QString::number(portIndex_ + 1));
    link_.port().closePort();
    if (link_.port().openPort(portIndex_) != 0) {
        if (worthTelling(link_.port().lastError()))
            refusals_.append({portIndex_, openProblem(portIndex_)});
        searchTicks_ = ticksAfterFailedOpen;
        return true;
    }
    startProbe();
    return true;
}

void PortSearch::giveUp() {
    link_.port().closePort();
    state_ = givenUp;
    controls_.setPortIndicator(false);
    controls_.showPortEntry(notOpenEntry);
    host_.showStatusLine(QStringLiteral(" "));
    tellLater(closingMessage());
}

void PortSearch::announce() {
    state_ = idle;
    controls_.showPortEntry(portIndex_);
    controls_.setPortIndicator(true);
    host_.showStatusText(16);
    // Only the search itself leaves refusals to tell of.
    if (!refusals_.isEmpty()) tellLater(closingMessage());
}

void PortSearch::tellLater(const QString& message) {
    refusals_.clear(); // told once
    if (message.isEmpty()) return;
    // The box is shown from the event loop, not from inside the tick, so the
    // ticks (and with them the link) go on while it is open.
    QMetaObject::invokeMethod(
        this, [this, message] { host_.prompts().message(message); }, Qt::QueuedConnection);
}

QString PortSearch::closingMessage() const {
    // A port the user may not open, or one that another process holds, may
    // be the one with the device: the message says why it was passed over.
    if (state_ == givenUp) {
        if (refusals_.isEmpty()) return host_.text(17);
        return host_.text(17) + QStringLiteral("\n\n") + refusalsText(false);
    }
    // With the unit found, a port that the user may not open is the machine's
    // lasting setup; one that a process holds now may be the unit the user
    // meant, and is worth a word.
    const QString busy = refusalsText(true);
    if (busy.isEmpty()) return {};
    return toolText(host_.edition(), ToolText::portSearchPassedOver)
               .arg(QString::number(portIndex_ + 1)) +
           QStringLiteral("\n\n") + busy;
}

void PortSearch::startProbe() {
    // The probe waits up to two seconds while the ticks go on. It runs as a
    // call of its own from the event loop: a tick never runs nested inside
    // itself, so a probe inside the tick would wait without ticks to drain the
    // replies.
    probeRunning_ = true;
    const int probedIndex = portIndex_;
    QMetaObject::invokeMethod(
        this, [this, probedIndex] { runProbe(probedIndex); }, Qt::QueuedConnection);
}

void PortSearch::runProbe(int probedIndex) {
    const auto stillAsking = [this, probedIndex] {
        return (state_ == searching || state_ == probingArrival) && portIndex_ == probedIndex;
    };
    // Restarted, chosen or busy since the probe was due: this port is no
    // longer the one to ask, and the search moves on by itself.
    if (!stillAsking() || link_.busy()) {
        probeRunning_ = false;
        return;
    }
    SerialExchange& exchange = link_.exchange();
    exchange.setProbeMode(true);
    DeviceRequest request;
    request.password = host_.passwordBytes();
    request.kind = RequestKind::firmware;
    request.command = 'r';
    const bool answered = exchange.transferBlock(request, false, 0, 256);
    exchange.setProbeMode(false);
    probeRunning_ = false;
    if (!stillAsking()) return;
    // Any complete reply finds the port, a refused password ('h') too.
    if (answered)
        state_ = found;
    else if (state_ == probingArrival)
        arrivalUnanswered(probedIndex);
}

void PortSearch::choosePort(int index) {
    pendingArrival_ = -1; // the user's choice is newer
    refusals_.clear();    // and ends the search
    controls_.setPortIndicator(false);
    link_.port().closePort();
    const int result = link_.port().openPort(index);
    if (result == 0) {
        portIndex_ = index;
        controls_.setPortIndicator(true);
        state_ = found;
        host_.showStatusLine(QString());
        return;
    }
    // A port whose line settings could not be applied is not used: the
    // commands take the server path, as the unchecked box says.
    link_.port().closePort();
    controls_.setPortIndicator(false);
    state_ = idle;
    // The user who picked a port hears why it did not open ("not open" is
    // no failure).
    const bool failed = index != notOpenEntry;
    const QString problem =
        failed ? portProblemText(host_.edition(), openProblem(index)) : QString();
    host_.showStatusLine(problem);
    // The reason and its remedy are longer than the status field: in full above it.
    if (failed) host_.showMessage(problem);
}

void PortSearch::deviceAppeared(int index) {
    if (index < 0 || index >= notOpenEntry) return;
    if (state_ == searching) {
        // A port the search has passed already is asked once it ends.
        if (index <= portIndex_) pendingArrival_ = index;
        return;
    }
    if (state_ == probingArrival || probeRunning_ || link_.busy()) {
        pendingArrival_ = index;
        return;
    }
    // A port found or chosen stays the user's port.
    if (link_.portOpen()) return;
    probeArrival(index);
}

void PortSearch::probeArrival(int index) {
    stateBeforeArrival_ = state_;
    state_ = probingArrival;
    portIndex_ = index;
    host_.showStatusLine(QString::number(index + 1));
    link_.port().closePort();
    if (link_.port().openPort(index) != 0) {
        link_.port().closePort();
        state_ = stateBeforeArrival_;
        const QString problem = portProblemText(host_.edition(), openProblem(index));
        host_.showStatusLine(problem);
        host_.showMessage(problem);
        return;
    }
    // Called from the event loop, never inside a tick: the probe waits here
    // while the ticks go on.
    probeRunning_ = true;
    runProbe(index);
}

void PortSearch::arrivalUnanswered(int index) {
    link_.port().closePort();
    state_ = stateBeforeArrival_;
    host_.showStatusLine(toolText(host_.edition(), ToolText::portNoAnswer)
                             .arg(QString::number(index + 1), controls_.portPath(index)));
}

void PortSearch::deviceGone(int index) {
    if (!link_.portOpen() || link_.port().openIndex() != index) return;
    link_.port().closePort();
    // A port being tried simply fails its probe, and the search moves on.
    if (state_ == searching || state_ == probingArrival) return;
    state_ = idle;
    controls_.setPortIndicator(false);
    controls_.showPortEntry(notOpenEntry);
    host_.showStatusLine(toolText(host_.edition(), ToolText::portUnplugged)
                             .arg(QString::number(index + 1), controls_.portPath(index)));
}

PortProblem PortSearch::openProblem(int index) const {
    return PortProblem::diagnose(controls_.portPath(index), link_.port().lastError());
}

QString PortSearch::refusalsText(bool busyOnly) const {
    QStringList kinds;
    QStringList texts;
    QList<QList<int>> alike;
    for (const Refusal& refusal : refusals_) {
        if (busyOnly && refusal.problem.kind != PortProblem::Kind::inUse) continue;
        const QString kind = likenessOf(refusal.problem);
        const qsizetype at = kinds.indexOf(kind);
        if (at < 0) {
            kinds.append(kind);
            texts.append(portProblemText(host_.edition(), refusal.problem));
            alike.append(QList<int>{});
        } else {
            alike[at].append(refusal.index + 1);
        }
    }
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (!alike[i].isEmpty())
            texts[i] += QLatin1Char(' ') +
                        toolText(host_.edition(), ToolText::portSameFor).arg(portNames(alike[i]));
    return texts.join(QStringLiteral("\n\n"));
}
