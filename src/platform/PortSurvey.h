// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/PortIdentity.h"

#include <QList>
#include <QString>
#include <utility>

class QSerialPortInfo;

// The serial ports the system reports at one moment (QSerialPortInfo, which
// reads udev's database), asked once and then looked up for any number of
// port paths.
class PortSurvey {
  public:
    // One serial port as the system reports it.
    struct ReportedPort {
        QString location; // "/dev/ttyUSB0"
        QString description;
        QString manufacturer;
        QString serialNumber;
        bool hasUsbIds = false;
        quint16 vendorId = 0;
        quint16 productId = 0;
    };

    // The ports the system reports now.
    static PortSurvey now();
    explicit PortSurvey(QList<ReportedPort> reported) : reported_(std::move(reported)) {}

    // What the device at path is now. Links (udev's adapter names, a
    // simulator's published link) are resolved before the look-up.
    PortIdentity identify(const QString& path) const;

    const QList<ReportedPort>& reported() const { return reported_; }

  private:
    const ReportedPort* find(const QString& node) const;
    static PortIdentity fromReport(PortIdentity identity, const ReportedPort& port);

    QList<ReportedPort> reported_;
};
