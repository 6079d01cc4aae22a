// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortSurvey.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <unistd.h>

namespace {
bool isOnBoardNode(const QString& node) {
    return node.startsWith(QLatin1String("/dev/ttyS"));
}

PortSurvey::ReportedPort reportOf(const QSerialPortInfo& info) {
    PortSurvey::ReportedPort port;
    port.location = info.systemLocation();
    port.description = info.description();
    port.manufacturer = info.manufacturer();
    port.serialNumber = info.serialNumber();
    // Both ids must be there: usbIds prints them as a pair, and fromReport takes this flag as the
    // sign of a USB adapter.
    port.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
    port.vendorId = info.vendorIdentifier();
    port.productId = info.productIdentifier();
    return port;
}
} // namespace

PortSurvey PortSurvey::now() {
    QList<ReportedPort> reported;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    reported.reserve(ports.size());
    for (const QSerialPortInfo& info : ports)
        reported.append(reportOf(info));
    return PortSurvey(std::move(reported));
}

PortIdentity PortSurvey::identify(const QString& path) const {
    PortIdentity identity;
    if (path.isEmpty()) return identity;
    identity.node = QFileInfo(path).canonicalFilePath();
    if (identity.node.isEmpty()) return identity; // missing, or a link to nothing
    // Settled by the path alone, before the look-up, so a pseudo-terminal never depends on what
    // the system reported.
    if (identity.node.startsWith(QLatin1String("/dev/pts/"))) {
        identity.kind = PortIdentity::Kind::pseudoTerminal;
        return identity;
    }
    // A reported port goes ahead of the name test below: a listed /dev/ttyS0 is onBoard without
    // any access check.
    if (const ReportedPort* port = find(identity.node)) return fromReport(identity, *port);
    if (!isOnBoardNode(identity.node)) {
        identity.kind = PortIdentity::Kind::unknownDevice;
        return identity;
    }
    // The system leaves out a /dev/ttyS… node when no UART answers behind it,
    // but it can only ask when it may open the node; without access the node
    // may still be a working port.
    const QByteArray local = identity.node.toLocal8Bit();
    // Both rights are needed: an unlisted /dev/ttyS4 that may be read but not written stays
    // onBoard.
    identity.kind = access(local.constData(), R_OK | W_OK) == 0 ? PortIdentity::Kind::onBoardNoUart
                                                                : PortIdentity::Kind::onBoard;
    return identity;
}

// Compares the text exactly, so node must already have its links resolved. The pointer leads into
// reported_ and holds no longer than this survey; null means the port was not reported.
const PortSurvey::ReportedPort* PortSurvey::find(const QString& node) const {
    for (const ReportedPort& port : reported_)
        if (port.location == node) return &port;
    return nullptr;
}

// Works on a copy of identity whose node is already set, since the kind of a port without USB ids
// is chosen from it.
PortIdentity PortSurvey::fromReport(PortIdentity identity, const ReportedPort& port) {
    identity.description = port.description;
    identity.manufacturer = port.manufacturer;
    identity.serialNumber = port.serialNumber;
    identity.hasUsbIds = port.hasUsbIds;
    identity.vendorId = port.vendorId;
    identity.productId = port.productId;
    // USB ids decide first, and the name only without them: /dev/ttyS0 becomes onBoard,
    // /dev/ttyAMA0 serialDevice.
    if (port.hasUsbIds)
        identity.kind = PortIdentity::Kind::usbAdapter;
    else if (isOnBoardNode(identity.node))
        identity.kind = PortIdentity::Kind::onBoard;
    else
        identity.kind = PortIdentity::Kind::serialDevice;
    return identity;
}
