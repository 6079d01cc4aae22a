// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceLink.h"

// Ties one serial port, its parser, the exchange and the relay session to a shared buffer and
// hold, and works out which unit the next command reaches. The receive wake queues drain() onto
// the thread of wakeTarget_, and tick() drains as well. An IMEI read on the serial line counts
// only while port_.opens() equals the number stored with it, so reopening the port makes it lapse
// without clearing it.
DeviceLink::DeviceLink(const Edition& edition, PortPath portPath, const Timing& timing)
    : edition_(edition), timing_(timing), port_(std::move(portPath)),
      exchange_(port_, parser_, buffer_, holds_, timing_),
      relay_(buffer_, holds_, timing_, edition_),
      ownTick_(timing_.tick, {[this] { tick(); }, [this] { return countsTicks(); }, {}, {}}) {
    port_.setReceiveWake([this] {
        QMetaObject::invokeMethod(
            &wakeTarget_, [this] { drain(); }, Qt::QueuedConnection);
    });
}

DeviceLink::~DeviceLink() {
    // The tick and the receive wake both call back into this object, so both are cut off before
    // its members go.
    ownTick_.stop();
    port_.closePort();
    port_.setReceiveWake({});
}

void DeviceLink::setPoster(Poster* poster) {
    poster_ = poster;
    holds_.setPoster(poster);
    exchange_.setPoster(poster);
    relay_.setPoster(poster);
}

void DeviceLink::setTrace(LinkTrace* trace) {
    trace_ = trace;
    exchange_.setTrace(trace);
    relay_.setTrace(trace);
}

void DeviceLink::tick() {
    parser_.tick();
    port_.startReceiver();
    drain();
}

bool DeviceLink::countsTicks() const {
    return parser_.state() != 0 || (port_.portOpen() && !port_.receiverRunning());
}

void DeviceLink::drain() {
    port_.drainInto(parser_, trace_);
    // Draining can leave a frame half received; a sleeping tick is woken so that the parser's idle
    // count goes on.
    if (tickWake_ && countsTicks()) tickWake_();
}

void DeviceLink::startTicking() {
    tickWake_ = [this] { ownTick_.wake(); };
    ownTick_.start();
}

void DeviceLink::stopTicking() {
    ownTick_.stop();
}

void DeviceLink::noteImeiRead(const QString& imei) {
    if (imei.isEmpty()) return;
    imeiText_ = imei;
    if (!portOpen()) {
        // With no port open the answer is filed under the relay route; without a user id there is
        // no route and nothing is filed.
        if (const QString route = unitKey(); !route.isEmpty()) relayImeis_.insert(route, imei);
        return;
    }
    lineImei_ = imei;
    lineImeiOpens_ = port_.opens();
}

QString DeviceLink::lineImei() const {
    return portOpen() && lineImeiOpens_ == port_.opens() ? lineImei_ : QString();
}

QString DeviceLink::unitImei() const {
    if (portOpen()) return lineImei();
    const QString route = unitKey();
    return route.isEmpty() ? QString() : relayImeis_.value(route);
}

QString DeviceLink::unitKey() const {
    if (portOpen())
        return lineImeiOpens_ == port_.opens() && !lineImei_.isEmpty()
                   ? QStringLiteral("imei ") + lineImei_
                   : QString();
    if (relay_.userId().isEmpty()) return {};
    return QStringLiteral("relay %1:%2 %3")
        .arg(relay_.serverName())
        .arg(relay_.port())
        .arg(relay_.userId());
}
