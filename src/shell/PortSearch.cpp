#include "PortSearch.h"

#include "device/DeviceLink.h"
#include "pages/PageHost.h"
#include "pages/Prompts.h"
#include "platform/Settings.h"
#include "texts/Texts.h"

QString portEntryText(const AppSettings& settings, int index) {
    if (index == notOpenEntry) return QStringLiteral("not open");
    const int number = index + 1;
    const QString name = QStringLiteral("com%1").arg(number);
    const QString path = settings.portPath(number);
    return path.isEmpty() ? name : name + QStringLiteral(" — ") + path;
}

PortSearch::PortSearch(DeviceLink& link, PageHost& host, PortControls& controls)
    : link_(link), host_(host), controls_(controls) {}

void PortSearch::restart() {
    state_ = searching;
    searchTicks_ = startTicks;
    portIndex_ = -1;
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
    // The box is shown from the event loop, not from inside the tick, so the
    // ticks (and with them the link) go on while it is open.
    QMetaObject::invokeMethod(
        this, [this] { host_.prompts().message(host_.text(17)); }, Qt::QueuedConnection);
}

void PortSearch::announce() {
    state_ = idle;
    controls_.showPortEntry(portIndex_);
    controls_.setPortIndicator(true);
    host_.showStatusText(16);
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
    // Restarted, chosen or busy since the probe was due: this port is no
    // longer the one to ask, and the search moves on by itself.
    if (state_ != searching || portIndex_ != probedIndex || link_.busy()) {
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
    // Any complete reply finds the port, a refused password ('h') too.
    if (answered && state_ == searching && portIndex_ == probedIndex) state_ = found;
}

void PortSearch::choosePort(int index) {
    controls_.setPortIndicator(false);
    link_.port().closePort();
    if (link_.port().openPort(index) == 0) {
        portIndex_ = index;
        controls_.setPortIndicator(true);
        state_ = found;
    } else {
        // A port whose line settings could not be applied is not used: the
        // commands take the server path, as the unchecked box says.
        link_.port().closePort();
        state_ = idle;
    }
    host_.showStatusLine(QString());
}
