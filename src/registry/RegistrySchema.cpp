// SPDX-License-Identifier: GPL-3.0-or-later
#include "registry/RegistrySchema.h"

QString RegistrySchema::createMeta() {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS registry_meta ("
                          "name VARCHAR(40) NOT NULL PRIMARY KEY, value BIGINT NOT NULL)");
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
    return all;
}
