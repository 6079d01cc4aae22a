// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitList.h"

#include "DashFile.h"
#include "texts/ToolTexts.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>

namespace {

// Turns a unit list into routes and gives up at the first bad line. Reading loads the bytes,
// checks their size and encoding, and hands the text to parsing, which picks the kind of route
// from the first word of each line and refuses repeats with the help of two maps. An error empties
// the list, so a caller gets either units or an error, not a part of the file.
QString lineError(const QString& path, int line, const QString& reason) {
    return QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(reason);
}

// The key under which a route must be unique: one user id on two servers
// is two units.
QString routeKey(const UnitRoute& route) {
    // The '/' ends the port, so port 80 with id "1x" and port 801 with id "x" give different keys.
    // The prefixes keep relay ids, numbered ports and device paths apart.
    if (route.path == UnitRoute::Path::relay)
        return QStringLiteral("id:%1:%2/").arg(route.relayHost).arg(route.relayPort) + route.userId;
    // The number is the key, so two spellings that give the same number count as one port.
    if (route.portNumber > 0) return QStringLiteral("com:%1").arg(route.portNumber);
    return QStringLiteral("path:") + route.port;
}

constexpr QLatin1StringView relayScheme("relay://");

// relay://HOST[:PORT]/ID: a host name, an IPv4 address or an [IPv6] address,
// a port from 1 to 65535, and a user id (which may hold '/' and '@' itself).
bool readRelayRoute(const QString& text, UnitRoute& unit) {
    const QString rest = text.mid(relayScheme.size());
    // The first '/' ends the server part, as the id may hold more of them: "h:8080/KW/1" gives the
    // server "h:8080" and the id "KW/1". No '/', an empty server or an empty id is refused.
    const qsizetype slash = rest.indexOf(u'/');
    if (slash <= 0 || slash == rest.size() - 1) return false;
    QUrl server;
    server.setScheme(QStringLiteral("relay"));
    server.setAuthority(rest.left(slash), QUrl::StrictMode);
    // Fully encoded, a name with letters outside ASCII comes back in its ASCII form, which the
    // pattern below can match.
    const QString host = server.host(QUrl::FullyEncoded);
    if (!server.isValid() || host.isEmpty() || !server.userInfo().isEmpty()) return false;
    // QUrl lets through what DNS has no use for: only letters, digits, '-'
    // and '.' in a name, and no empty label.
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*\\.?$"));
    // With the port split off, only an IPv6 address still holds ':'; it skips the pattern for
    // names.
    if (!host.contains(u':') && !hostName.match(host).hasMatch()) return false;
    // QUrl gives -1 when no port is written, so 0 here means that the text itself said ":0".
    if (server.port() == 0) return false;
    // Assigned only after the checks, so a refused route leaves the caller's unit untouched. The
    // host and port are set after it because this replaces the whole route.
    unit = UnitRoute::relayUser(rest.mid(slash + 1));
    unit.relayHost = host;
    // A port that was not written, -1, is stored as 0.
    unit.relayPort = std::max(server.port(), 0);
    return true;
}

} // namespace

UnitList UnitList::read(const QString& path, const Edition& words) {
    UnitList list;
    QByteArray bytes;
    if (DashFile::is(path)) {
        if (!DashFile::readInput(maxFileSize, bytes)) {
            list.error = toolText(words, ToolText::cliUnitsUnreadable).arg(path, qt_error_string());
            return list;
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            list.error =
                toolText(words, ToolText::cliUnitsUnreadable).arg(path, file.errorString());
            return list;
        }
        // One byte more than allowed, so that a file that is too large shows up below without
        // being read whole.
        bytes = file.read(maxFileSize + 1);
    }
    if (bytes.size() > maxFileSize) {
        list.error = toolText(words, ToolText::cliUnitsTooLarge).arg(path).arg(maxFileSize);
        return list;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        list.error = toolText(words, ToolText::cliUnitsNotUtf8).arg(path);
        return list;
    }
    return parse(text, path, words);
}

UnitList UnitList::parse(const QString& text, const QString& path, const Edition& words) {
    static const QRegularExpression blank(QStringLiteral("\\s+"));
    UnitList list;
    // Both maps hold the line where a name or route first stood. Lines count from 1, so the 0 that
    // value() gives for a missing key means not seen yet.
    QHash<QString, int> nameLines;
    QHash<QString, int> routeLines;
    // Lines end in LF, CR LF or a bare CR (old Mac editors, some exports):
    // a CR left in a line would make two units one.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QString route = line.section(blank, 0, 0);
        // The rest of the line, with the spaces inside it kept: "com3  south wing" gives the name
        // "south wing".
        const QString name = line.section(blank, 1).trimmed();
        // A control character (a tab inside the name too) would reach file
        // names, messages and the terminal.
        for (const QChar c : route + name) {
            if (c.category() != QChar::Other_Control) continue;
            list = {};
            list.error = lineError(
                path, lineNumber,
                toolText(words, ToolText::cliControlCharacter)
                    .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
            return list;
        }
        UnitRoute unit;
        // The scheme may be in upper or lower case; its length is the same, so readRelayRoute can
        // cut it off by size.
        if (route.startsWith(relayScheme, Qt::CaseInsensitive)) {
            if (!readRelayRoute(route, unit)) {
                list = {};
                list.error = lineError(path, lineNumber,
                                       toolText(words, ToolText::cliUnitsBadRelay).arg(route));
                return list;
            }
        } else if (UnitRoute::looksLikePort(route)) {
            // Shaped like a COM name but with no usable number: refused here, or it would go on as
            // a port.
            if (UnitRoute::looksLikeComName(route) && UnitRoute::comNumber(route) == 0) {
                list = {};
                list.error = lineError(path, lineNumber,
                                       toolText(words, ToolText::cliPortRange)
                                           .arg(route)
                                           .arg(UnitRoute::maxPortNumber));
                return list;
            }
            unit = UnitRoute::serialPort(route);
        } else {
            unit = UnitRoute::relayUser(route);
        }
        // Without a name on the line, the unit keeps the one its route gave it.
        if (!name.isEmpty()) unit.name = name;
        if (const int earlier = routeLines.value(routeKey(unit)); earlier > 0) {
            list = {};
            list.error =
                lineError(path, lineNumber,
                          toolText(words, ToolText::cliRouteRepeated).arg(route).arg(earlier));
            return list;
        }
        // Compares the final name, so a name taken from a route also counts as used.
        if (const int earlier = nameLines.value(unit.name); earlier > 0) {
            list = {};
            list.error =
                lineError(path, lineNumber,
                          toolText(words, ToolText::cliNameRepeated).arg(unit.name).arg(earlier));
            return list;
        }
        // Entered only once both checks have passed, with this line's number for later messages.
        routeLines.insert(routeKey(unit), lineNumber);
        nameLines.insert(unit.name, lineNumber);
        list.units.push_back(unit);
    }
    // A file of only blank lines and comments is an error too.
    if (list.units.empty()) list.error = toolText(words, ToolText::cliUnitsEmpty).arg(path);
    return list;
}
