// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "registry/RegistryLocation.h"

#include <QString>
#include <QStringList>

// What the two engines say differently, all in one place. Everything else,
// the schema and every query, is the same standard SQL for both (with
// RETURNING and ON CONFLICT DO NOTHING, which both have).
class SqlDialect {
  public:
    explicit SqlDialect(RegistryLocation::Engine engine) : engine_(engine) {}

    RegistryLocation::Engine engine() const { return engine_; }
    // The Qt SQL driver and the Debian package that has it.
    QString driver() const;
    QString driverPackage() const;
    // The driver's connection options: how long to wait for a lock or a server.
    QString connectOptions() const;
    // Statements run on every new connection (SQLite: WAL, foreign keys).
    QStringList onOpen() const;

    // Column types: a generated key, bytes, and text that sorts by its bytes
    // (so a range over digits uses the index whatever the server's locale).
    QString keyColumn() const;
    // A generated key of a table that only grows, row after row in the
    // key's order: SQLite's row id; on PostgreSQL a plain column whose index
    // (keyRangeIndex) keeps a key range per few pages, a few bytes in all
    // where a B-tree would cost 20 bytes a row.
    QString appendKeyColumn() const;
    QStringList keyRangeIndex(const QString& table) const;
    // After rows were copied in with their keys: the next key follows them.
    QStringList continueKey(const QString& table) const;
    // The storage of a small table whose rows are rewritten often: room left
    // in each page, so that the new version of a row goes beside the old one
    // and the old one is reclaimed there.
    QString rewrittenTable() const;
    QString bytesType() const;
    QString byteOrderedText(int length) const;

    // Begins a write transaction that holds the write lock from the start: a
    // transaction that reads and then writes never has to be given up half-way
    // because another process wrote in between (SQLite would say
    // SQLITE_BUSY_SNAPSHOT, and no busy timeout waits that out).
    QString beginWrite() const;
    // Taken inside beginWrite before the schema is checked, so that two
    // programs opening a new registry at once do not both create it.
    QString lockSchema() const;
    // Taken inside beginWrite before a unit's name is checked and written:
    // two clients adding the same name at once then take turns, and the
    // second finds the first's unit (SQLite's beginWrite already does this).
    QString lockUnitNames() const;

    // Statements that make a table refuse every UPDATE and DELETE: what is
    // history stays history, whatever program or person reaches the database.
    QStringList appendOnly(const QString& table) const;

  private:
    RegistryLocation::Engine engine_;
};
