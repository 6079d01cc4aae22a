// SPDX-License-Identifier: GPL-3.0-or-later
#include "RouteIndicator.h"

#include "device/DeviceLink.h"
#include "platform/AdapterLatency.h"
#include "texts/ToolTexts.h"

#include <QFileInfo>

// Composes a one-line route from the state of the link and shows it cut to the width at hand.
// refresh compares that state with what the last text was made from and returns when nothing
// differs; otherwise it builds route and tooltip and passes them to showRoute. The whole text
// stays in route_, and elide puts a shortened copy into the label, so a resize can cut anew from
// the full text.
RouteIndicator::RouteIndicator(const Edition& chosen, DeviceLink& link, PortPath portPath,
                               QWidget* parent)
    : QLabel(parent), edition_(chosen), link_(link), portPath_(std::move(portPath)) {
    setObjectName(QStringLiteral("route"));
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    refresh();
}

void RouteIndicator::refresh() {
    // No open port gives -1, while shownIndex_ starts at -2, so the first call, from the
    // constructor, always draws.
    const int index = link_.port().portOpen() ? link_.port().openIndex() : -1;
    const RelaySession& relay = link_.relay();
    // Compared as well as the index, so a new value redraws the route even when the same port is
    // open.
    const uint64_t opens = link_.port().opens();
    if (index == shownIndex_ && opens == shownOpens_ && relay.serverName() == shownServer_ &&
        relay.userId() == shownUserId_ && relay.port() == shownTcpPort_)
        return;
    shownIndex_ = index;
    shownOpens_ = opens;
    shownServer_ = relay.serverName();
    shownUserId_ = relay.userId();
    shownTcpPort_ = relay.port();
    if (index >= 0) {
        // The device itself: udev's adapter names and a simulator's link
        // lead to the node that the kernel and other tools know.
        const QString path = portPath_(index);
        // Empty when the path does not exist; the route then names the path itself.
        const QString node = QFileInfo(path).canonicalFilePath();
        QString route = toolText(edition_, ToolText::routeSerial)
                            .arg(QString::number(index + 1), node.isEmpty() ? path : node);
        QString tip = toolText(edition_, ToolText::routeSerialTip).arg(route);
        // A timer of 1 ms is as low as it goes: nothing to mend then.
        const int heldMs = link_.port().lowLatency() == SerialPort::LowLatency::refused
                               ? AdapterLatency::timerMs(node, system_)
                               : -1;
        // A timer of 16 adds the delay and the remedy; 1, or the -1 set when low latency was not
        // refused, adds nothing.
        if (heldMs > 1) {
            route +=
                QStringLiteral(" · ") + toolText(edition_, ToolText::routeAdapterDelay).arg(heldMs);
            // Built again because route has grown since the first tip.
            tip = toolText(edition_, ToolText::routeSerialTip).arg(route) + QLatin1Char('\n') +
                  toolText(edition_, ToolText::routeAdapterRemedy)
                      .arg(QString::number(heldMs), AdapterLatency::timerFile(node, system_));
        }
        showRoute(route, tip);
        return;
    }
    const QString route = toolText(edition_, ToolText::routeServer)
                              .arg(shownServer_, QString::number(shownTcpPort_), shownUserId_);
    showRoute(route, toolText(edition_, ToolText::routeServerTip).arg(route));
}

void RouteIndicator::showRoute(const QString& route, const QString& tip) {
    route_ = route;
    setToolTip(tip);
    elide();
}

void RouteIndicator::elide() {
    // One average character is kept free; qMax stops a very narrow label from giving a negative
    // width.
    const int room = contentsRect().width() - 2 * margin() - fontMetrics().averageCharWidth();
    QLabel::setText(fontMetrics().elidedText(route_, Qt::ElideMiddle, qMax(room, 0)));
}

void RouteIndicator::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

QSize RouteIndicator::sizeFor(int characters) const {
    // The size does not follow the text, so a route that changes never moves
    // the controls beside it.
    const QSize frame(2 * (frameWidth() + margin()) + fontMetrics().averageCharWidth(),
                      2 * (frameWidth() + margin()));
    // With 7 px characters, a frame of 1 and no margin, 24 characters ask for 168 + 9 = 177 px;
    // elide takes the same 9 off again and has 168 for the text.
    return QSize(characters * fontMetrics().averageCharWidth(), fontMetrics().height()) + frame;
}

QSize RouteIndicator::sizeHint() const {
    return sizeFor(preferredCharacters);
}

QSize RouteIndicator::minimumSizeHint() const {
    return sizeFor(leastCharacters);
}
