// SPDX-License-Identifier: GPL-3.0-or-later
#include "registry/RegistrySchema.h"

QString RegistrySchema::createMeta() {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS registry_meta ("
                          "name VARCHAR(40) NOT NULL PRIMARY KEY, value BIGINT NOT NULL)");
}

// A nightly fleet backup of a unit that did not change is one backup row,
// so the row is as narrow as it can be: who took it and why is a reference
// to the few pairs there are, its key has no B-tree on PostgreSQL, the one
// index is by unit (PostgreSQL keeps each unit's key once in it), and the
// time of each unit's latest backup is kept beside, one row a unit. On
// PostgreSQL a row is then 52 bytes with its line pointer, against 128 with
// the text and the two B-trees. The backups keep their keys, times, takers
// and images.
QStringList RegistrySchema::narrowBackups(const SqlDialect& dialect) {
    QStringList statements{
        QStringLiteral("CREATE TABLE takers ("
                       "id %1, "
                       "person VARCHAR(200) NOT NULL, "
                       "reason SMALLINT NOT NULL, "
                       "UNIQUE (person, reason))")
            .arg(dialect.keyColumn()),
        QStringLiteral("INSERT INTO takers (person, reason) "
                       "SELECT DISTINCT taken_by, reason FROM backups"),
        // The widest column first: no padding between the columns.
        QStringLiteral("CREATE TABLE backup_rows ("
                       "made_at BIGINT NOT NULL, "
                       "id %1, "
                       "unit_id INTEGER NOT NULL REFERENCES units (id), "
                       "image_id INTEGER NOT NULL REFERENCES images (id), "
                       "taker_id INTEGER NOT NULL REFERENCES takers (id))")
            .arg(dialect.appendKeyColumn()),
        QStringLiteral("INSERT INTO backup_rows (made_at, id, unit_id, image_id, taker_id) "
                       "SELECT backups.made_at, backups.id, backups.unit_id, backups.image_id, "
                       "takers.id FROM backups JOIN takers ON takers.person = backups.taken_by "
                       "AND takers.reason = backups.reason ORDER BY backups.id"),
        // The names of the files taken in keep their backups' keys, without
        // a reference that would need a unique index on them.
        QStringLiteral("CREATE TABLE imported_names ("
                       "name VARCHAR(300) NOT NULL PRIMARY KEY, "
                       "backup_id INTEGER)"),
        QStringLiteral("INSERT INTO imported_names (name, backup_id) "
                       "SELECT name, backup_id FROM imported_files"),
        QStringLiteral("DROP TABLE imported_files"),
        QStringLiteral("ALTER TABLE imported_names RENAME TO imported_files"),
        QStringLiteral("DROP TABLE backups"),
        QStringLiteral("ALTER TABLE backup_rows RENAME TO backups"),
        QStringLiteral("CREATE INDEX backups_unit ON backups (unit_id)"),
        QStringLiteral("CREATE TABLE latest_backups ("
                       "unit_id INTEGER NOT NULL PRIMARY KEY REFERENCES units (id), "
                       "made_at BIGINT NOT NULL, "
                       "backup_id INTEGER NOT NULL)%1")
            .arg(dialect.rewrittenTable()),
        // The newest of each unit; of two at the same time the later key.
        QStringLiteral("INSERT INTO latest_backups (unit_id, made_at, backup_id) "
                       "SELECT unit_id, made_at, id FROM backups AS b WHERE NOT EXISTS ("
                       "SELECT 1 FROM backups AS o WHERE o.unit_id = b.unit_id AND "
                       "(o.made_at > b.made_at OR (o.made_at = b.made_at AND o.id > b.id)))"),
    };
    statements << dialect.continueKey(QStringLiteral("backups"))
               << dialect.keyRangeIndex(QStringLiteral("backups"))
               << dialect.appendOnly(QStringLiteral("backups"));
    return statements;
}

std::vector<QStringList> RegistrySchema::steps(const SqlDialect& dialect) {
    const QString key = dialect.keyColumn();
    const QString bytes = dialect.bytesType();
    // Backups and the journal are history: the database itself refuses to
    // change or delete their rows.
    std::vector<QStringList> all;
    // Version 1.
    all.push_back({
        QStringLiteral("CREATE TABLE units ("
                       "id %1, "
                       "name VARCHAR(200) NOT NULL, "
                       "place VARCHAR(200) NOT NULL, "
                       "notes TEXT NOT NULL, "
                       "imei VARCHAR(20), "
                       "edition VARCHAR(2) NOT NULL, "
                       "relay_user VARCHAR(100) NOT NULL, "
                       "relay_server VARCHAR(200) NOT NULL, "
                       "port_link VARCHAR(500) NOT NULL, "
                       // name, place and IMEI in lower case, what a search looks in
                       "search_text TEXT NOT NULL, "
                       "added_at BIGINT NOT NULL, "
                       "retired_at BIGINT, "
                       // the backup the numbers table holds, and its number list's hash
                       "index_backup INTEGER, "
                       "index_made BIGINT, "
                       "index_numbers VARCHAR(64))")
            .arg(key),
        QStringLiteral("CREATE INDEX units_name ON units (name)"),
        QStringLiteral("CREATE INDEX units_imei ON units (imei)"),
        QStringLiteral("CREATE TABLE blocks ("
                       "hash VARCHAR(64) NOT NULL PRIMARY KEY, "
                       "size INTEGER NOT NULL, "
                       "packed %1 NOT NULL)")
            .arg(bytes),
        QStringLiteral("CREATE TABLE images ("
                       "id %1, "
                       "edition VARCHAR(2) NOT NULL, "
                       "configuration VARCHAR(64) NOT NULL REFERENCES blocks (hash), "
                       "number_list VARCHAR(64) NOT NULL REFERENCES blocks (hash), "
                       "server VARCHAR(64) NOT NULL REFERENCES blocks (hash), "
                       "week_program VARCHAR(64) NOT NULL REFERENCES blocks (hash), "
                       "UNIQUE (edition, configuration, number_list, server, week_program))")
            .arg(key),
        QStringLiteral("CREATE TABLE backups ("
                       // a row each night for each unit: its columns are
                       // the narrowest that serve, the widest first
                       "id %1, "
                       "made_at BIGINT NOT NULL, "
                       "unit_id INTEGER NOT NULL REFERENCES units (id), "
                       "image_id INTEGER NOT NULL REFERENCES images (id), "
                       "reason SMALLINT NOT NULL, "
                       "taken_by VARCHAR(200) NOT NULL)")
            .arg(key),
        QStringLiteral("CREATE INDEX backups_unit ON backups (unit_id, made_at)"),
        QStringLiteral("CREATE TABLE journal ("
                       "id %1, "
                       "unit_id INTEGER NOT NULL REFERENCES units (id), "
                       "written_at BIGINT NOT NULL, "
                       "written_by VARCHAR(200) NOT NULL, "
                       "blocks VARCHAR(200) NOT NULL, "
                       "changes TEXT NOT NULL, "
                       "result VARCHAR(20) NOT NULL, "
                       "verified SMALLINT NOT NULL, "
                       "interrupted SMALLINT NOT NULL, "
                       "place TEXT NOT NULL, "
                       "bytes_written BIGINT NOT NULL, "
                       "bytes_planned BIGINT NOT NULL)")
            .arg(key),
        QStringLiteral("CREATE INDEX journal_unit ON journal (unit_id, written_at)"),
        QStringLiteral("CREATE TABLE numbers ("
                       "unit_id INTEGER NOT NULL REFERENCES units (id), "
                       "slot INTEGER NOT NULL, "
                       "number VARCHAR(40) NOT NULL, "
                       // the number's digits from the last one back, so that
                       // "ends with" is a range over an index
                       "tail %1 NOT NULL, "
                       "flags SMALLINT NOT NULL, "
                       "PRIMARY KEY (unit_id, slot))")
            .arg(dialect.byteOrderedText(40)),
        QStringLiteral("CREATE INDEX numbers_tail ON numbers (tail)"),
        QStringLiteral("CREATE TABLE imported_files ("
                       "name VARCHAR(300) NOT NULL PRIMARY KEY, "
                       "backup_id INTEGER REFERENCES backups (id))"),
    });
    all.back() << dialect.appendOnly(QStringLiteral("backups"))
               << dialect.appendOnly(QStringLiteral("journal"));
    // Version 2: whether the unit held its latest backup when it was last
    // seen whole (1 yes, 0 no, NULL not known), and when that was.
    all.push_back({
        QStringLiteral("ALTER TABLE units ADD COLUMN matched SMALLINT"),
        QStringLiteral("ALTER TABLE units ADD COLUMN matched_at BIGINT"),
    });
    all.push_back(narrowBackups(dialect));
    return all;
}
