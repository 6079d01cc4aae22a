#include "RouteIndicator.h"

#include "device/DeviceLink.h"
#include "texts/ToolTexts.h"

#include <QFileInfo>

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
    const int index = link_.port().portOpen() ? link_.port().openIndex() : -1;
    const RelaySession& relay = link_.relay();
    if (index == shownIndex_ && relay.serverName() == shownServer_ &&
        relay.userId() == shownUserId_ && relay.port() == shownTcpPort_)
        return;
    shownIndex_ = index;
    shownServer_ = relay.serverName();
    shownUserId_ = relay.userId();
    shownTcpPort_ = relay.port();
    if (index >= 0) {
        // The device itself: udev's adapter names and a simulator's link
        // lead to the node that the kernel and other tools know.
        const QString path = portPath_(index);
        const QString node = QFileInfo(path).canonicalFilePath();
        const QString route = toolText(edition_, ToolText::routeSerial)
                                  .arg(QString::number(index + 1), node.isEmpty() ? path : node);
        showRoute(route, toolText(edition_, ToolText::routeSerialTip).arg(route));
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
    return QSize(characters * fontMetrics().averageCharWidth(), fontMetrics().height()) + frame;
}

QSize RouteIndicator::sizeHint() const {
    return sizeFor(preferredCharacters);
}

QSize RouteIndicator::minimumSizeHint() const {
    return sizeFor(leastCharacters);
}
