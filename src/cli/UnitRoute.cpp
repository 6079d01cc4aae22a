// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitRoute.h"

#include <QFileInfo>
#include <QRegularExpression>

UnitRoute UnitRoute::serialPort(const QString& port) {
    UnitRoute route;
    route.path = Path::serial;
    route.port = port;
    route.portNumber = comNumber(port);
    // The name comes from the parsed number, not the typed text, so "COM07" and "com7" are both
    // named "com7". A device path such as /dev/ttyUSB0 gives "ttyUSB0".
    route.name = route.portNumber > 0 ? QStringLiteral("com%1").arg(route.portNumber)
                                      : QFileInfo(port).fileName();
    // A path that ends in a slash has an empty file name; the port as given then stands in, so the
    // name stays empty only for an empty port.
    if (route.name.isEmpty()) route.name = port;
    return route;
}

UnitRoute UnitRoute::relayUser(const QString& userId) {
    UnitRoute route;
    route.path = Path::relay;
    route.userId = userId;
    route.name = userId;
    return route;
}

QString UnitRoute::text() const {
    if (path == Path::serial) return port;
    const QString host = relayHost.contains(u':') ? u'[' + relayHost + u']' : relayHost;
    return QStringLiteral("relay://%1:%2/").arg(host).arg(relayPort) + userId;
}

bool UnitRoute::looksLikeComName(const QString& text) {
    static const QRegularExpression comName(QStringLiteral("^com[0-9]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return comName.match(text).hasMatch();
}

int UnitRoute::comNumber(const QString& text) {
    if (!looksLikeComName(text)) return 0;
    bool ok = false;
    const int n = text.mid(3).toInt(&ok);
    // ok is false when the digits overflow an int, so a very long number gives 0, just as com0 and
    // com257 do.
    return ok && n >= 1 && n <= maxPortNumber ? n : 0;
}

bool UnitRoute::looksLikePort(const QString& text) {
    return text.startsWith(u'/') || text.startsWith(QLatin1String("./")) ||
           text.startsWith(QLatin1String("../")) || looksLikeComName(text);
}
