// SPDX-License-Identifier: GPL-3.0-or-later
// The unit registry at the size of a service firm's fleet, on SQLite and on
// PostgreSQL (a throwaway cluster, scripts/pg-cluster.sh):
//
//   who-has      10,000 units with 100 numbers each; the time of one who-has
//                against its aim of 20 ms (a number several units hold, one
//                that one unit holds, and the end of a number)
//   unit list    the same units with their last backup and write (the list
//                of units reads it when it opens), against 100 ms
//   growth       1,000 units backed up every night for 30 nights with nothing
//                changed; what the registry grows by against 2 MiB
//
// Each row is printed as a ratio to its aim (at most 1).
//
//   bench_registry [--units N]   fewer units for a quick look (the aims stay)
#include "BenchRow.h"

#include "registry/UnitRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int numbersPerUnit = 100;
constexpr double whoHasAimMs = 20;
constexpr int growthUnits = 1000;
constexpr int nights = 30;
constexpr double growthAimBytes = 2.0 * 1024 * 1024;
// How many units hold the number of the firm's own technician.
constexpr int sharedEvery = 200;
const QString sharedNumber = QStringLiteral("+420603555111");

const QDateTime firstNight = QDateTime(QDate(2026, 1, 1), QTime(2, 0), Qt::UTC);

// The unit's numbers: its own, and every 200th unit the shared one.
SettingsImage unitImage(int unit) {
    const Edition& edition = Edition::czech();
    SettingsImage image(edition);
    for (int slot = 0; slot < numbersPerUnit; ++slot) {
        const qulonglong own = 600000000ULL + static_cast<qulonglong>(unit) * numbersPerUnit +
                               static_cast<qulonglong>(slot);
        image.numberList.setNumber(static_cast<std::size_t>(slot),
                                   QStringLiteral("+420%1").arg(own), edition.codePage);
        image.numberList.setFlags(static_cast<std::size_t>(slot), NumberFlag::output1);
    }
    if (unit % sharedEvery == 0)
        image.numberList.setNumber(numbersPerUnit - 1, sharedNumber, edition.codePage);
    image.server.putUserId(QStringLiteral("U%1").arg(unit), edition.codePage);
    return image;
}

bool check(const UnitRegistry& registry, const UnitRegistry::Status& status) {
    if (status.ok()) return true;
    std::fprintf(stderr, "%s\n", qPrintable(registry.text(status, Edition::english())));
    return false;
}

// Units 0 … count-1, each with one backup.
bool fill(UnitRegistry& registry, int count, const QDateTime& made) {
    for (int i = 0; i < count; ++i) {
        UnitRegistry::Unit unit;
        unit.name = QStringLiteral("unit %1").arg(i, 5, 10, QChar(u'0'));
        unit.imei = QStringLiteral("35693803%1").arg(i, 7, 10, QChar(u'0'));
        if (!check(registry, registry.addUnit(unit))) return false;
        if (!check(registry, registry.recordBackup(unit.id, unitImage(i), Edition::czech(),
                                                   UnitRegistry::BackupReason::fleetRun, made,
                                                   QStringLiteral("bench@host"))))
            return false;
    }
    return true;
}

void whoHas(UnitRegistry& registry, int units, const char* engine) {
    const QString ownNumber = QStringLiteral("+420%1").arg(
        600000000ULL + static_cast<qulonglong>(units / 2) * numbersPerUnit + 7);
    struct Ask {
        const char* what;
        QString number;
    };
    const std::vector<Ask> asks{{"shared number", sharedNumber},
                                {"one unit's number", ownNumber},
                                {"end of a number", QStringLiteral("55111")}};
    for (const Ask& ask : asks) {
        BenchRow row;
        row.name = std::string("who-has ") + ask.what + ", " + std::to_string(units) +
                   " units x 100 numbers (" + engine + ")";
        row.measure = "ms/20 ms";
        row.target = 1;
        std::size_t found = 0;
        for (int run = 0; run < 25; ++run) {
            std::vector<UnitRegistry::NumberHolder> holders;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = registry.whoHas(ask.number, holders).ok();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            if (!ok) return row.printMissing("who-has failed");
            found = holders.size();
            row.values.push_back(ms / whoHasAimMs);
        }
        row.print();
        std::printf("  (%zu holders)\n", found);
    }
}

// What the list of units reads when it opens: every unit with the times of
// its last backup and last write. The window has 100 ms to open; this row
// shows the registry's share of it.
void unitList(UnitRegistry& registry, int units, const char* engine) {
    BenchRow row;
    row.name = "unit list with last backup and write, " + std::to_string(units) + " units (" +
               engine + ")";
    row.measure = "ms/100 ms";
    row.target = 1;
    for (int run = 0; run < 9; ++run) {
        std::vector<UnitRegistry::UnitSummary> list;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = registry.findUnitSummaries(QString(), list).ok();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!ok || list.size() != static_cast<std::size_t>(units))
            return row.printMissing("the list failed");
        row.values.push_back(ms / 100);
    }
    row.print();
}

// The throwaway cluster and a database on it for each measure.
class Cluster {
  public:
    bool start() {
        state_ = dir_.filePath(QStringLiteral("state"));
        if (QProcess::execute(QStringLiteral(PG_CLUSTER_SCRIPT),
                              {QStringLiteral("start"), state_}) != 0)
            return false;
        QFile file(state_);
        if (!file.open(QIODevice::ReadOnly)) return false;
        host_ = QString::fromLocal8Bit(file.readAll()).trimmed();
        return !host_.isEmpty();
    }
    ~Cluster() {
        if (!host_.isEmpty())
            QProcess::execute(QStringLiteral(PG_CLUSTER_SCRIPT), {QStringLiteral("stop"), state_});
    }
    // A new database; its address.
    QString create(const QString& name) {
        run(QStringLiteral("CREATE DATABASE ") + name);
        return QStringLiteral("postgresql://velaconf@/%1?host=%2").arg(name, host_);
    }
    qint64 size(const QString& name) {
        const QVariant value = run(QStringLiteral("SELECT pg_database_size('%1')").arg(name), true);
        return value.toLongLong();
    }

  private:
    QVariant run(const QString& statement, bool answer = false) {
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "bench-admin");
            db.setDatabaseName(QStringLiteral("postgres"));
            db.setUserName(QStringLiteral("velaconf"));
            db.setHostName(host_);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(statement) && answer && query.next()) value = query.value(0);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
        return value;
    }
    QTemporaryDir dir_;
    QString state_;
    QString host_;
};

qint64 fileSize(const QString& path) {
    qint64 size = 0;
    for (const QString& end : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        size += QFileInfo(path + end).size();
    return size;
}

// 30 nights of backups of units that did not change.
bool nightly(UnitRegistry& registry, int units) {
    std::vector<UnitRegistry::Unit> list;
    if (!check(registry, registry.findUnits(QString(), list))) return false;
    std::vector<SettingsImage> images;
    for (int i = 0; i < units; ++i)
        images.push_back(unitImage(i));
    for (int night = 1; night <= nights; ++night)
        for (int i = 0; i < units; ++i)
            if (!check(registry, registry.recordBackup(
                                     list[static_cast<std::size_t>(i)].id,
                                     images[static_cast<std::size_t>(i)], Edition::czech(),
                                     UnitRegistry::BackupReason::fleetRun,
                                     firstNight.addDays(night), QStringLiteral("bench@host"))))
                return false;
    return true;
}

void printGrowth(const char* engine, qint64 before, qint64 after) {
    BenchRow row;
    row.name = std::string("30 nightly backups of 1000 unchanged units (") + engine + ")";
    row.measure = "growth/2 MiB";
    row.target = 1;
    row.values.push_back(static_cast<double>(after - before) / growthAimBytes);
    row.print();
    std::printf("  (%.2f MiB before, %.2f MiB after)\n", static_cast<double>(before) / 1048576,
                static_cast<double>(after) / 1048576);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int units = 10000;
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--units"));
    if (at > 0 && at + 1 < arguments.size()) units = arguments.at(at + 1).toInt();
    QTemporaryDir folder;
    Cluster cluster;
    if (!cluster.start()) {
        std::fprintf(stderr, "bench_registry: no PostgreSQL cluster (scripts/pg-cluster.sh)\n");
        return 1;
    }
    {
        UnitRegistry registry;
        const QString path = folder.filePath(QStringLiteral("who.sqlite"));
        if (!check(registry, registry.open(path)) || !fill(registry, units, firstNight)) return 1;
        whoHas(registry, units, "SQLite");
        unitList(registry, units, "SQLite");
    }
    {
        UnitRegistry registry;
        if (!check(registry, registry.open(cluster.create(QStringLiteral("who")))) ||
            !fill(registry, units, firstNight))
            return 1;
        whoHas(registry, units, "PostgreSQL");
        unitList(registry, units, "PostgreSQL");
    }
    {
        const QString path = folder.filePath(QStringLiteral("nightly.sqlite"));
        UnitRegistry registry;
        if (!check(registry, registry.open(path)) || !fill(registry, growthUnits, firstNight))
            return 1;
        registry.close(); // the last connection folds the write-ahead log into the file
        const qint64 before = fileSize(path);
        if (!check(registry, registry.open(path)) || !nightly(registry, growthUnits)) return 1;
        registry.close();
        printGrowth("SQLite", before, fileSize(path));
    }
    {
        UnitRegistry registry;
        const QString url = cluster.create(QStringLiteral("nightly"));
        if (!check(registry, registry.open(url)) || !fill(registry, growthUnits, firstNight))
            return 1;
        const qint64 before = cluster.size(QStringLiteral("nightly"));
        if (!nightly(registry, growthUnits)) return 1;
        registry.close();
        printGrowth("PostgreSQL", before, cluster.size(QStringLiteral("nightly")));
    }
    return 0;
}
