#include "LinkDriver.h"

#include "link/Cuart.h"
#include "link/LinkShared.h"
#include "link/LinkTick.h"

LinkDriver::LinkDriver() {
    linkShared().mainParser = &parser_;
    QObject::connect(&timer_, &QTimer::timeout, [this] { linkTick(cuart(), parser_); });
    timer_.start(tickPeriodMs);
}

LinkDriver::~LinkDriver() {
    timer_.stop();
    linkShared().mainParser = nullptr;
}
