// SPDX-License-Identifier: GPL-3.0-or-later
#include "registry/RegistryLocation.h"

#include "platform/Settings.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
// Turns the text that names a registry into an engine with its path or server fields, and back
// into a line for messages. parse() tries three forms in turn: blank text, an embedded file, then
// a PostgreSQL address. It fills a local copy and assigns location only on Parse::ok, so a refused
// text leaves the caller's object as it was.
const QString sqlitePrefix = QStringLiteral("sqlite:");

bool isPostgresScheme(const QString& scheme) {
    return scheme == QLatin1String("postgresql") || scheme == QLatin1String("postgres");
}
} // namespace

QString RegistryLocation::defaultPath() {
    const QString data = AppSettings::dataFolder();
    return data.isEmpty() ? QString() : data + QStringLiteral("registry.sqlite");
}

RegistryLocation::Parse RegistryLocation::parse(const QString& url, RegistryLocation& location) {
    const QString text = url.trimmed();
    RegistryLocation found;
    if (text.isEmpty()) {
        found.path = defaultPath();
        if (found.path.isEmpty()) return Parse::noDataFolder;
        location = found;
        return Parse::ok;
    }
    if (text.startsWith(sqlitePrefix) || text.startsWith(QLatin1Char('/'))) {
        found.path = text.startsWith(sqlitePrefix) ? text.mid(sqlitePrefix.size()) : text;
        if (found.path.startsWith(QLatin1String("//"))) found.path = found.path.mid(2);
        if (found.path.isEmpty()) return Parse::badUrl;
        location = found;
        return Parse::ok;
    }
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || !isPostgresScheme(parsed.scheme())) return Parse::badUrl;
    if (!parsed.password().isEmpty()) return Parse::passwordInUrl;
    found.engine = Engine::postgresql;
    found.user = parsed.userName();
    found.host = parsed.host();
    found.port = parsed.port(-1);
    // The path comes with its leading slash: /units gives the database units.
    found.database = parsed.path().mid(1);
    const QUrlQuery query(parsed);
    if (query.hasQueryItem(QStringLiteral("password"))) return Parse::passwordInUrl;
    if (query.hasQueryItem(QStringLiteral("host"))) {
        // A host in the address and another in the query contradict each other, so the text is
        // refused.
        if (!found.host.isEmpty()) return Parse::badUrl;
        found.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    }
    if (query.hasQueryItem(QStringLiteral("port"))) {
        bool number = false;
        found.port = query.queryItemValue(QStringLiteral("port")).toInt(&number);
        if (!number) return Parse::badUrl;
    }
    if (found.port == 0 || found.port > 65535) return Parse::badUrl;
    if (found.database.isEmpty() || found.database.contains(QLatin1Char('/'))) return Parse::badUrl;
    location = found;
    return Parse::ok;
}

QString RegistryLocation::describe() const {
    if (engine == Engine::sqlite) return path;
    QString where = QStringLiteral("postgresql://");
    if (!user.isEmpty()) where += user + QLatin1Char('@');
    // A socket folder cannot stand where a host name does, so it follows at the end as ?host=, a
    // form parse() reads.
    if (!host.startsWith(QLatin1Char('/'))) where += host;
    if (port > 0) where += QLatin1Char(':') + QString::number(port);
    where += QLatin1Char('/') + database;
    if (host.startsWith(QLatin1Char('/'))) where += QStringLiteral("?host=") + host;
    return where;
}
