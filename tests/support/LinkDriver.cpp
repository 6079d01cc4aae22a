/*
 * Connects one parser to the shared serial link by two paths: a timer that runs linkTick, and a
 * receive wake that drains the port between ticks.
 */
#include "LinkDriver.h"

#include "link/LinkShared.h"
#include "link/LinkTick.h"
#include "link/SerialLink.h"

LinkDriver::LinkDriver() {
    linkShared().mainParser = &parser_;
    QObject::connect(&timer_, &QTimer::timeout, [this] { linkTick(cuart(), parser_); });
    // The wake only queues the drain, so parser_ is used in timer_'s thread whichever thread
    // calls; a drain still queued when timer_ is destroyed is dropped.
    cuart().setReceiveWake([this] {
        QMetaObject::invokeMethod(
            &timer_, [this] { cuart().drainInto(parser_); }, Qt::QueuedConnection);
    });
    timer_.start(tickPeriodMs);
}

LinkDriver::~LinkDriver() {
    timer_.stop();
    cuart().closePort();
    cuart().setReceiveWake({});
    linkShared().mainParser = nullptr;
}
