// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Where the unit registry lives, from the setting registry/url (or the
// command line's --registry):
//
//   (empty)                          the embedded one, registry.sqlite in the data folder
//   /path/file.sqlite, sqlite:PATH   an embedded one elsewhere
//   postgresql://user@host[:port]/db a PostgreSQL server (postgres:// too)
//   postgresql://user@/db?host=/run/postgresql   through a Unix socket folder
//
// A password in the address is refused: it would sit in a settings file or a
// shell history. libpq reads it from ~/.pgpass or PGPASSFILE itself.
class RegistryLocation {
  public:
    enum class Engine { sqlite, postgresql };
    enum class Parse { ok, badUrl, passwordInUrl, noDataFolder };

    Engine engine = Engine::sqlite;
    QString path; // the SQLite file
    QString user;
    QString host; // a host name, or a socket folder (starts with '/'); empty: libpq's default
    int port = -1;
    QString database;

    static Parse parse(const QString& url, RegistryLocation& location);
    // registry.sqlite in the shared data folder; empty when there is none.
    static QString defaultPath();
    // For messages: the file, or postgresql://user@host:port/db (never a password).
    QString describe() const;
};
