// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimPort.h"

#include "device/DeviceLink.h"
#include "platform/Settings.h"

#include <QSettings>

void mapPort(int portNumber, const std::string& path) {
    QSettings settings(AppSettings::filePath(), QSettings::IniFormat);
    // Port 3 is stored under ports/com3; the local QSettings writes it to the file at the latest
    // when it is destroyed on return.
    settings.setValue(QStringLiteral("ports/com%1").arg(portNumber), QString::fromStdString(path));
}

SimPort::SimPort(int portNumber) : portNumber_(portNumber) {
    std::string error;
    started_ = device.start(linkPath(), error);
    if (started_) mapPort(portNumber_, linkPath());
}

SimPort::~SimPort() {
    // The stop comes before member destruction, which would remove dir_ and its folder ahead of
    // device.
    device.stop();
}

std::string SimPort::linkPath() const {
    return dir_.filePath(QStringLiteral("com%1").arg(portNumber_)).toStdString();
}

int SimPort::open(DeviceLink& link) {
    // openPort counts from zero: port 3 is passed as 2.
    return link.port().openPort(portNumber_ - 1);
}
