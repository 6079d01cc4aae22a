// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/BackupStore.h"
#include "device/UnitBlocks.h"
#include "device/UnitComparison.h"
#include "registry/BackupMatch.h"
#include "registry/BackupRecorder.h"
#include "registry/PendingJournal.h"
#include "registry/RegistrySchema.h"
#include "registry/UnitRegistry.h"
#include "registry/WriteRecorder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

// Failures show names as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

using Engine = RegistryLocation::Engine;
using Problem = UnitRegistry::Problem;

// The throwaway cluster's socket folder, as the fixture's start recorded it.
QString clusterFolder() {
    // An unset variable gives an empty file name, the open fails and the result is empty, which
    // the callers assert against. The trim at the end takes off the line end of the recorded path,
    // which would otherwise become part of the host name.
    QFile state(qEnvironmentVariable("VELA_TEST_PG_STATE"));
    if (!state.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(state.readAll()).trimmed();
}

// Numbers the raw connections of the whole process. Qt keeps its connections in one table by name,
// and adding a second one under a name in use would replace the first, so the names run raw-0,
// raw-1 and so on.
std::atomic<int> rawConnections{0};

// A connection of the test's own, beside the registry's, to look at or spoil
// what the registry stored.
class RawConnection {
  public:
    // Keeps only the connection's name, and the methods fetch the connection by it when they need
    // it. A failed open does not throw; it is kept in opened_, so a test that depends on the
    // connection asserts opened() first.
    RawConnection(Engine engine, const QString& database, const QString& host)
        : name_(QStringLiteral("raw-%1").arg(rawConnections.fetch_add(1))) {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            engine == Engine::sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
        db.setDatabaseName(database);
        // For SQLite the database name is the path of the file, and user and host have no meaning.
        // For PostgreSQL the host is the folder of the cluster's socket.
        if (engine == Engine::postgresql) {
            db.setUserName(QStringLiteral("velaconf"));
            db.setHostName(host);
        }
        opened_ = db.open();
    }
    ~RawConnection() {
        {
            // The handle lives in a block of its own because Qt wants no QSqlDatabase of that name
            // left when removeDatabase runs. The false keeps the lookup from opening a connection
            // that is closed. Queries taken from query() must be gone by then too, so the tests
            // declare them after the connection.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool opened() const { return opened_; }
    // Runs a statement; its error text, empty when it succeeded.
    QString run(const QString& statement) {
        // Giving the error text instead of a bool lets a test compare with QString(): a failed
        // assertion then prints what the database said, and a statement that must be refused is
        // simply expected to differ from it.
        QSqlQuery query(QSqlDatabase::database(name_, false));
        return query.exec(statement) ? QString() : query.lastError().text();
    }
    QSqlQuery query() { return QSqlQuery(QSqlDatabase::database(name_, false)); }
    qint64 count(const QString& table) {
        // The table name is pasted into the statement, since SQL cannot bind a name, so it has to
        // be a plain literal. The -1 on failure keeps a missing table apart from an empty one,
        // which gives 0.
        QSqlQuery query(QSqlDatabase::database(name_, false));
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

  private:
    QString name_;
    bool opened_ = false;
};

// Gives the ending of each parameterised test's name. GoogleTest takes only letters, digits and
// underscores there.
std::string engineName(const testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::sqlite ? "sqlite" : "postgresql";
}

// A unit's settings with the numbers given in the slots given.
SettingsImage imageWith(const Edition& edition,
                        const std::vector<std::tuple<int, QString, uint8_t>>& numbers) {
    // Slots that are not listed stay as the constructor of SettingsImage leaves them, so two
    // images built here differ only in what the lists say. Slots count from 0 while the texts
    // shown to people count from 1: slot 16 appears as "číslo 17" in the journal tests.
    SettingsImage image(edition);
    for (const auto& [slot, number, flags] : numbers) {
        image.numberList.setNumber(static_cast<std::size_t>(slot), number, edition.codePage);
        image.numberList.setFlags(static_cast<std::size_t>(slot), flags);
    }
    return image;
}

// One fixed moment in UTC that the tests shift by days or seconds. Stored times can then be
// compared exactly, whatever the clock or the time zone of the machine.
const QDateTime night = QDateTime(QDate(2026, 3, 14), QTime(2, 0), Qt::UTC);

// Every case on both engines: SQLite in the test's own data folder, or a new
// database of the throwaway cluster.
class RegistryTest : public testing::TestWithParam<Engine> {
  protected:
    // Gives each test a registry of its own, so counts over whole tables, such as "one unit", hold
    // without any cleaning up between tests. url_ is the address the registry opens; database_ and
    // host_ are what RawConnection needs to reach the same data.
    void SetUp() override {
        if (GetParam() == Engine::sqlite) {
            url_ = folder_.filePath(QStringLiteral("registry.sqlite"));
            database_ = url_;
        } else {
            host_ = clusterFolder();
            ASSERT_FALSE(host_.isEmpty()) << "no PostgreSQL cluster: scripts/pg-cluster.sh";
            // The process id separates test processes that share the cluster and the counter
            // separates the tests within one process, as in registry_4711_0 and registry_4711_1.
            static std::atomic<int> next{0};
            database_ = QStringLiteral("registry_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(next.fetch_add(1));
            // CREATE DATABASE needs a connection to a database that already exists, hence the one
            // to `postgres`. It closes at the end of this branch.
            RawConnection server(Engine::postgresql, QStringLiteral("postgres"), host_);
            ASSERT_TRUE(server.opened());
            ASSERT_EQ(server.run(QStringLiteral("CREATE DATABASE ") + database_), QString());
            // The host is a folder path with slashes, which cannot stand between @ and the
            // database name, so it goes into the query part and the place after @ stays empty.
            url_ = QStringLiteral("postgresql://velaconf@/%1?host=%2").arg(database_, host_);
        }
        // This open also sets up the schema in the empty database; the tests use its tables
        // straight away.
        const UnitRegistry::Status status = registry_.open(url_);
        ASSERT_TRUE(status.ok()) << registry_.text(status, Edition::english()).toStdString();
    }
    void TearDown() override {
        // The registry lets go of its connection before the database is dropped.
        registry_.close();
        // GoogleTest runs TearDown even when an assertion in SetUp has failed. An empty host_
        // means that no cluster was found and no database was made, so there is nothing to drop.
        // The SQLite file goes with folder_.
        if (GetParam() == Engine::postgresql && !host_.isEmpty()) {
            RawConnection server(Engine::postgresql, QStringLiteral("postgres"), host_);
            // FORCE ends connections that a failed test may have left open, which would otherwise
            // block the drop. IF EXISTS covers a SetUp that stopped before the database was made.
            server.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
        }
    }
    // The connection is built straight in the caller's variable, so each name has one owner and is
    // removed from Qt's table once.
    RawConnection raw() { return RawConnection(GetParam(), database_, host_); }
    // The statement that opens a transaction holding the write lock at once.
    QString beginWriting() const {
        // A plain BEGIN in SQLite takes the write lock only at the first write, so IMMEDIATE is
        // needed to shut out other writers from the start. PostgreSQL has no such lock over the
        // whole database; there the rows written do the blocking.
        return GetParam() == Engine::sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                            : QStringLiteral("BEGIN");
    }
    // PostgreSQL: whether a client is seen waiting for a lock before done is set.
    bool aClientWaits(const std::atomic<bool>& done) {
        // Polls pg_locks every 5 ms for a request that has not been granted. The answer is false
        // when done is set first, meaning the other thread finished without waiting, or when 60
        // seconds pass, so a hung client fails the test instead of stopping the run.
        RawConnection look = raw();
        const QDeadlineTimer bound(60000);
        while (!done && !bound.hasExpired()) {
            QSqlQuery locks = look.query();
            if (locks.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")) &&
                locks.next() && locks.value(0).toInt() > 0)
                return true;
            QThread::msleep(5);
        }
        return false;
    }
    // The schema version the registry records; -1 when it cannot be read.
    int recordedSchema() {
        // Reads through a connection beside the registry's, so the number is the one stored and
        // not one the registry holds in memory.
        RawConnection look = raw();
        QSqlQuery query = look.query();
        if (!query.exec(QStringLiteral("SELECT value FROM registry_meta WHERE name = 'schema'")) ||
            !query.next())
            return -1;
        return query.value(0).toInt();
    }

    qint64 addUnit(const QString& name, const QString& imei = {}, const QString& place = {}) {
        UnitRegistry::Unit unit;
        unit.name = name;
        unit.imei = imei;
        unit.place = place;
        // The registry fills in unit.id through the reference, and a refused unit keeps 0. The
        // check is an EXPECT because ASSERT returns without a value and so cannot stand in a
        // function that gives one.
        const UnitRegistry::Status status = registry_.addUnit(unit);
        EXPECT_TRUE(status.ok()) << registry_.text(status, Edition::english()).toStdString();
        return unit.id;
    }
    qint64 backUp(qint64 unitId, const SettingsImage& image, const QDateTime& made,
                  UnitRegistry::BackupReason reason = UnitRegistry::BackupReason::byHand) {
        // The edition passed on is the Czech one, so images given to this helper must be in the
        // Czech layout. The id stays 0 if recordBackup gives none.
        qint64 id = 0;
        const UnitRegistry::Status status = registry_.recordBackup(
            unitId, image, Edition::czech(), reason, made, QStringLiteral("tech@laptop"), &id);
        EXPECT_TRUE(status.ok()) << registry_.text(status, Edition::english()).toStdString();
        return id;
    }

    // Members are destroyed in reverse order: registry_ comes last here so that it goes first,
    // before folder_ removes the SQLite file under it.
    QTemporaryDir folder_;
    QString url_;
    QString database_;
    QString host_;
    UnitRegistry registry_;
};

TEST_P(RegistryTest, ReopenedRegistryKeepsItsUnitsAndSchema) {
    const qint64 id = addUnit(QStringLiteral("Chata Novák"), QStringLiteral("356938035643809"));
    registry_.close();
    // The second open finds the schema already in place and must leave both the recorded version
    // and the rows as they were.
    ASSERT_TRUE(registry_.open(url_).ok());
    std::optional<UnitRegistry::Unit> unit;
    // Lookups answer in two parts: the status says whether the question could be asked, the
    // optional whether a unit was found. A missing unit is ok() with an empty optional, so both
    // have to be checked.
    ASSERT_TRUE(registry_.unitByImei(QStringLiteral("356938035643809"), unit).ok());
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(unit->id, id);
    EXPECT_EQ(unit->name, QStringLiteral("Chata Novák"));
    EXPECT_EQ(recordedSchema(), registry_.schemaVersion());
}

TEST_P(RegistryTest, NewerSchemaIsRefusedAndLeftAlone) {
    addUnit(QStringLiteral("Kotelna"));
    registry_.close();
    // One step above the version this program knows is the smallest number that must be refused.
    const int newer = registry_.schemaVersion() + 1;
    {
        // The raw connection sits in a block of its own so that it is closed before the registry
        // opens the database again.
        RawConnection spoil = raw();
        ASSERT_EQ(spoil.run(QStringLiteral("UPDATE registry_meta SET value = %1 WHERE name = "
                                           "'schema'")
                                .arg(newer)),
                  QString());
    }
    const UnitRegistry::Status status = registry_.open(url_);
    EXPECT_EQ(status.problem, Problem::newerSchema);
    // The status carries the version found, which text() needs to build its message.
    EXPECT_EQ(status.version, newer);
    EXPECT_FALSE(registry_.isOpen());
    for (const Edition* edition : {&Edition::czech(), &Edition::english()}) {
        // The message has to name both versions, the one found (newer) and the one this program
        // knows (newer - 1), in either language.
        const QString text = registry_.text(status, *edition);
        EXPECT_TRUE(text.contains(QString::number(newer))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::number(newer - 1))) << text.toStdString();
    }
    // The registry is closed after the refusal, so the row is counted from outside. It shows that
    // the refused open neither emptied nor rebuilt the tables.
    RawConnection look = raw();
    EXPECT_EQ(look.count(QStringLiteral("units")), 1);
}

TEST_P(RegistryTest, UnitsAreFoundByNamePlaceImeiAndNumber) {
    const qint64 cottage = addUnit(QStringLiteral("Chata Novák"), QStringLiteral("356938035643809"),
                                   QStringLiteral("Horní Lhota"));
    const qint64 pump = addUnit(QStringLiteral("Čerpadlo 2"), QStringLiteral("356938035640000"),
                                QStringLiteral("ZD Dolní Lhota"));
    addUnit(QStringLiteral("Brána 50%_"), {}, QStringLiteral("Sklad"));
    // The first number is stored without spaces and the second with them, so the search cases
    // below can cross the two: "603 555" has to find the first and "888999" the second.
    backUp(cottage, imageWith(Edition::czech(), {{4, QStringLiteral("+420603555111"), 1}}), night);
    backUp(pump, imageWith(Edition::czech(), {{0, QStringLiteral("777 888 999"), 2}}), night);

    struct Case {
        QString text;
        std::set<QString> names;
    };
    // The cases cover name and place without regard to case, parts of an IMEI, and numbers. "3809"
    // is the end of the first IMEI alone, while "35693803564" begins both. An empty text finds
    // every unit, a text without a match finds none, and neither is an error.
    const std::vector<Case> cases{
        {QStringLiteral("novák"), {QStringLiteral("Chata Novák")}},
        {QStringLiteral("NOVÁK"), {QStringLiteral("Chata Novák")}},
        {QStringLiteral("lhota"), {QStringLiteral("Chata Novák"), QStringLiteral("Čerpadlo 2")}},
        {QStringLiteral("čerp"), {QStringLiteral("Čerpadlo 2")}},
        {QStringLiteral("3809"), {QStringLiteral("Chata Novák")}},
        {QStringLiteral("35693803564"),
         {QStringLiteral("Chata Novák"), QStringLiteral("Čerpadlo 2")}},
        {QStringLiteral("603 555"), {QStringLiteral("Chata Novák")}},
        {QStringLiteral("888999"), {QStringLiteral("Čerpadlo 2")}},
        // The search's own wildcards are letters like any other.
        {QStringLiteral("50%_"), {QStringLiteral("Brána 50%_")}},
        {QStringLiteral("%"), {QStringLiteral("Brána 50%_")}},
        {QStringLiteral("nikde"), {}},
        {QString(),
         {QStringLiteral("Chata Novák"), QStringLiteral("Čerpadlo 2"),
          QStringLiteral("Brána 50%_")}},
    };
    for (const Case& c : cases) {
        std::vector<UnitRegistry::Unit> found;
        ASSERT_TRUE(registry_.findUnits(c.text, found).ok());
        // Collected into a set, because this test checks which units are found and not their
        // order.
        std::set<QString> names;
        for (const UnitRegistry::Unit& unit : found)
            names.insert(unit.name);
        EXPECT_EQ(names, c.names) << c.text.toStdString();
    }
}

TEST_P(RegistryTest, NamesAndImeisStayUniqueAndRemovedUnitsKeepTheirHistory) {
    const qint64 id = addUnit(QStringLiteral("Brána"), QStringLiteral("356938035643809"));
    const qint64 backup = backUp(id, imageWith(Edition::czech(), {}), night);

    UnitRegistry::Unit same;
    same.name = QStringLiteral("Brána");
    UnitRegistry::Status status = registry_.addUnit(same);
    // The second unit has no IMEI, so the name alone causes the refusal. Its id is still 0, so a
    // caller cannot mistake it for a stored unit.
    EXPECT_EQ(status.problem, Problem::unitExists);
    EXPECT_EQ(same.id, 0);
    UnitRegistry::Unit other;
    other.name = QStringLiteral("Vrata");
    other.imei = QStringLiteral("356938035643809");
    status = registry_.addUnit(other);
    // Here the name is new and only the IMEI collides. It gets a problem of its own, and the
    // message names the unit that holds the IMEI, so the user knows where to look.
    EXPECT_EQ(status.problem, Problem::imeiTaken);
    EXPECT_TRUE(registry_.text(status, Edition::czech()).contains(QStringLiteral("Brána")));

    std::optional<UnitRegistry::Unit> unit;
    ASSERT_TRUE(registry_.unitByName(QStringLiteral("Brána"), unit).ok());
    ASSERT_TRUE(unit.has_value());
    // The unit is read, changed, written back and read again, so the values compared below come
    // from the database and not from the object that was changed.
    unit->place = QStringLiteral("Dvůr");
    unit->relayUserId = QStringLiteral("ABC123");
    unit->portLink = QStringLiteral("/dev/serial/by-id/usb-FTDI_A1-if00-port0");
    ASSERT_TRUE(registry_.updateUnit(*unit).ok());
    ASSERT_TRUE(registry_.unitByName(QStringLiteral("Brána"), unit).ok());
    EXPECT_EQ(unit->place, QStringLiteral("Dvůr"));
    EXPECT_EQ(unit->relayUserId, QStringLiteral("ABC123"));
    EXPECT_EQ(unit->portLink, QStringLiteral("/dev/serial/by-id/usb-FTDI_A1-if00-port0"));

    ASSERT_TRUE(registry_.removeUnit(QStringLiteral("Brána")).ok());
    // Removing a unit twice is reported and not passed over. A removed unit is unknown to later
    // calls, though its history remains.
    EXPECT_EQ(registry_.removeUnit(QStringLiteral("Brána")).problem, Problem::unitUnknown);
    // The optional still holds the unit from the lookup above, so this also checks that a lookup
    // without a result empties it.
    ASSERT_TRUE(registry_.unitByName(QStringLiteral("Brána"), unit).ok());
    EXPECT_FALSE(unit.has_value());
    // The name and the IMEI are free again; the old unit's backup is still there.
    EXPECT_TRUE(registry_.addUnit(other).ok());
    // The image is reached by the backup's own key, so it can be read although its unit has been
    // removed.
    std::optional<SettingsImage> image;
    EXPECT_TRUE(registry_.backupImage(backup, image).ok());
    EXPECT_TRUE(image.has_value());
}

TEST_P(RegistryTest, BackupsKeepTheirBlocksOnceAndComeBackWhole) {
    const qint64 id = addUnit(QStringLiteral("Kotelna"));
    SettingsImage first = imageWith(Edition::czech(), {{0, QStringLiteral("+420603555111"), 3}});
    first.server.putUserId(QStringLiteral("XYZ"), Edition::czech().codePage);
    // The second image is a copy with the flags of slot 0 changed from 3 to 1, so only the number
    // list block differs and the other blocks are byte for byte the same.
    SettingsImage second = first;
    second.numberList.setFlags(0, 1);

    const qint64 a = backUp(id, first, night, UnitRegistry::BackupReason::fleetRun);
    const qint64 b = backUp(id, first, night.addDays(1), UnitRegistry::BackupReason::fleetRun);
    const qint64 c = backUp(id, second, night.addDays(2), UnitRegistry::BackupReason::beforeWrite);
    RawConnection look = raw();
    // Four blocks, and one more for the changed number list.
    EXPECT_EQ(look.count(QStringLiteral("blocks")), 5);
    // Backups a and b hold the same image and share one row; c adds the second. Each backup still
    // has a row of its own, since time and reason differ.
    EXPECT_EQ(look.count(QStringLiteral("images")), 2);
    EXPECT_EQ(look.count(QStringLiteral("backups")), 3);

    std::vector<UnitRegistry::Backup> list;
    // The list comes newest first, so c, made two days after a, stands at index 0.
    ASSERT_TRUE(registry_.backups(id, list).ok());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, c);
    EXPECT_EQ(list[1].id, b);
    EXPECT_EQ(list[2].id, a);
    EXPECT_EQ(list[0].reason, UnitRegistry::BackupReason::beforeWrite);
    EXPECT_EQ(list[0].made, night.addDays(2));
    EXPECT_EQ(list[0].takenBy, QStringLiteral("tech@laptop"));
    std::optional<UnitRegistry::Backup> latest;
    ASSERT_TRUE(registry_.latestBackup(id, latest).ok());
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->id, c);

    // Reads back one backup of each image. The image is put together again from its separately
    // stored blocks and must match the original byte for byte, including the blocks that the two
    // images share.
    for (const auto& [backup, expected] : {std::pair{a, &first}, std::pair{c, &second}}) {
        std::optional<SettingsImage> image;
        ASSERT_TRUE(registry_.backupImage(backup, image).ok());
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->bytes(), expected->bytes());
    }
}

TEST_P(RegistryTest, DamagedBlockIsNeverHandedOutAsABackup) {
    const qint64 id = addUnit(QStringLiteral("Kotelna"));
    const qint64 backup = backUp(id, imageWith(Edition::czech(), {}), night);
    {
        RawConnection spoil = raw();
        QSqlQuery query = spoil.query();
        // Swaps the stored content of the 60-byte block for another 60 bytes, properly compressed.
        // It unpacks without an error and to the right length, so neither of those checks can
        // notice it; the content itself has to be checked against what was recorded.
        query.prepare(QStringLiteral("UPDATE blocks SET packed = ? WHERE size = 60"));
        QByteArray other(60, '\0');
        other[5] = 1;
        query.addBindValue(qCompress(other));
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
    std::optional<SettingsImage> image;
    const UnitRegistry::Status status = registry_.backupImage(backup, image);
    EXPECT_EQ(status.problem, Problem::blockDamaged);
    // A damaged block gives no image at all, not one with a part missing or wrong, because an
    // image handed out here could be written to a unit.
    EXPECT_FALSE(image.has_value());
    // A key that no backup has is a different problem from a damaged backup, so the two can be
    // told apart.
    EXPECT_EQ(registry_.backupImage(backup + 1000, image).problem, Problem::backupUnknown);
}

// History stays history, even for SQL from outside the program.
TEST_P(RegistryTest, BackupsAndJournalRefuseChangeAndDeletion) {
    const qint64 id = addUnit(QStringLiteral("Brána"));
    backUp(id, imageWith(Edition::czech(), {}), night);
    UnitRegistry::JournalEntry entry;
    entry.unitId = id;
    entry.written = night;
    ASSERT_TRUE(registry_.appendJournal(entry).ok());
    // The statements go round the registry's own code, so the refusal has to come from the
    // database itself. Each must give an error text; one that succeeded would give an empty
    // string.
    RawConnection other = raw();
    for (const QString& statement :
         {QStringLiteral("UPDATE backups SET made_at = 0"), QStringLiteral("DELETE FROM backups"),
          QStringLiteral("UPDATE journal SET verified = 1"), QStringLiteral("DELETE FROM journal")})
        EXPECT_NE(other.run(statement), QString()) << statement.toStdString();
    // The counts show that the refused deletions removed nothing.
    EXPECT_EQ(other.count(QStringLiteral("backups")), 1);
    EXPECT_EQ(other.count(QStringLiteral("journal")), 1);
}

TEST_P(RegistryTest, WhoHasFindsTheNumberInEachUnitsLatestBackup) {
    const qint64 gate = addUnit(QStringLiteral("A brána"));
    const qint64 pump = addUnit(QStringLiteral("B čerpadlo"));
    const qint64 cottage = addUnit(QStringLiteral("C chata"));
    using NumberFlag::output1;
    using NumberFlag::output2;
    // One number is stored in four spellings over the three units: +420603555111, 603555111, 420
    // 603 555 111 and 00420603555111. The search has to see them as one. The backups share one
    // time, so each unit has a single latest backup at first.
    backUp(gate,
           imageWith(Edition::czech(), {{3, QStringLiteral("+420603555111"), output1},
                                        {7, QStringLiteral("+420603555112"), output2}}),
           night);
    backUp(pump,
           imageWith(Edition::czech(), {{0, QStringLiteral("603555111"), output1 | output2},
                                        {2047, QStringLiteral("420 603 555 111"), 0}}),
           night);
    backUp(cottage, imageWith(Edition::czech(), {{10, QStringLiteral("00420603555111"), output2}}),
           night);

    using Hit = std::tuple<QString, int, int>; // unit, slot, flags
    struct Case {
        QString asked;
        std::set<Hit> hits;
    };
    // A number asked with another country code, +421603555111, matches only the entry stored
    // without a code, since that one could belong to either country; the three stored with 420 are
    // ruled out. A text without digits finds nobody, unlike an empty text in findUnits, which
    // finds all.
    const std::vector<Case> cases{
        // The whole number finds it with and without the country code.
        {QStringLiteral("+420 603 555 111"),
         {{QStringLiteral("A brána"), 3, output1},
          {QStringLiteral("B čerpadlo"), 0, output1 | output2},
          {QStringLiteral("B čerpadlo"), 2047, 0},
          {QStringLiteral("C chata"), 10, output2}}},
        {QStringLiteral("603555111"),
         {{QStringLiteral("A brána"), 3, output1},
          {QStringLiteral("B čerpadlo"), 0, output1 | output2},
          {QStringLiteral("B čerpadlo"), 2047, 0},
          {QStringLiteral("C chata"), 10, output2}}},
        // The end of a number finds every number ending so.
        {QStringLiteral("5112"), {{QStringLiteral("A brána"), 7, output2}}},
        {QStringLiteral("+420603555119"), {}},
        // A number that begins with 9 (the last digit of the index's range).
        {QStringLiteral("99"), {}},
        {QStringLiteral("+421603555111"), {{QStringLiteral("B čerpadlo"), 0, output1 | output2}}},
        {QStringLiteral("no digits"), {}},
    };
    for (const Case& c : cases) {
        std::vector<UnitRegistry::NumberHolder> holders;
        ASSERT_TRUE(registry_.whoHas(c.asked, holders).ok());
        std::set<Hit> hits;
        // Slot and flags are compared along with the name, because one unit can hold the number
        // twice: "B čerpadlo" answers with slot 0 and with slot 2047. The set drops the order,
        // which this test leaves open.
        for (const UnitRegistry::NumberHolder& holder : holders) {
            hits.insert({holder.unit.name, holder.slot, holder.flags});
            EXPECT_EQ(holder.backupMade, night);
        }
        EXPECT_EQ(hits, c.hits) << c.asked.toStdString();
    }

    // A newer backup without the number takes the unit off; an older one
    // recorded afterwards does not bring it back.
    backUp(gate, imageWith(Edition::czech(), {}), night.addDays(1));
    // This backup is recorded last but was made an hour before `night`, so it is the oldest of the
    // three of this unit. Which one is latest goes by the time made and not by the order of
    // arrival; otherwise the search for 555112 below would find slot 3.
    backUp(gate, imageWith(Edition::czech(), {{3, QStringLiteral("+420603555112"), output1}}),
           night.addSecs(-3600));
    std::vector<UnitRegistry::NumberHolder> holders;
    ASSERT_TRUE(registry_.whoHas(QStringLiteral("555112"), holders).ok());
    EXPECT_TRUE(holders.empty());
    // A removed unit answers no more.
    ASSERT_TRUE(registry_.removeUnit(QStringLiteral("C chata")).ok());
    // Of the four holders found at first, the gate fell out through its newer empty backup and the
    // cottage through its removal. The two left are both slots of "B čerpadlo".
    ASSERT_TRUE(registry_.whoHas(QStringLiteral("603555111"), holders).ok());
    for (const UnitRegistry::NumberHolder& holder : holders)
        EXPECT_EQ(holder.unit.name, QStringLiteral("B čerpadlo"));
    EXPECT_EQ(holders.size(), 2u);
}

TEST_P(RegistryTest, JournalKeepsEveryWriteAndHowItEnded) {
    const qint64 gate = addUnit(QStringLiteral("Brána"));
    const qint64 pump = addUnit(QStringLiteral("Čerpadlo"));
    const SettingsImage before =
        imageWith(Edition::czech(), {{16, QStringLiteral("+420777123456"), 1}});
    const SettingsImage after =
        imageWith(Edition::czech(), {{16, QStringLiteral("+420777123457"), 1}});
    // The lines of change are made by the same comparison that people see, and are asserted not to
    // be empty, so that finding them again in the journal proves something.
    const QStringList changes = UnitComparison::differences(before, after, Edition::czech());
    ASSERT_FALSE(changes.isEmpty());

    std::vector<UnitWrite::Block> blocks = UnitWrite::blocksOf(after);
    // A skipped block was not sent to the unit and must not be named in the entry: the blocks
    // expected below are the other three.
    blocks[2].skip = true;
    struct Case {
        qint64 unit;
        UnitWrite::Result result;
        bool verified;
        bool interrupted;
    };
    // The two flags of an entry follow from the result: verified sets one, interrupted the other,
    // and notVerified neither.
    const std::vector<Case> cases{
        {gate, UnitWrite::Result::verified, true, false},
        {gate, UnitWrite::Result::interrupted, false, true},
        {pump, UnitWrite::Result::notVerified, false, false},
    };
    std::vector<qint64> ids;
    // The index gives each write its own time and byte count: the second is written 60 seconds
    // after `night` with 64 bytes, which is how the checks below recognise it.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        UnitWrite::Outcome outcome;
        outcome.result = cases[i].result;
        outcome.bytesWritten = 64 * static_cast<uint32_t>(i);
        outcome.bytesPlanned = 128;
        outcome.place = QStringLiteral("číslo 17");
        UnitRegistry::JournalEntry entry = UnitRegistry::journalEntryOf(
            cases[i].unit, outcome, blocks, changes, night.addSecs(60 * static_cast<int>(i)),
            QStringLiteral("tech@laptop"));
        // appendJournal puts the new key into the entry, which is why the entry is not const. The
        // keys are kept to check the order of the list.
        ASSERT_TRUE(registry_.appendJournal(entry).ok());
        ids.push_back(entry.id);
    }

    std::vector<UnitRegistry::JournalEntry> entries;
    ASSERT_TRUE(registry_.journal(gate, entries).ok());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, ids[1]); // newest first
    EXPECT_EQ(entries[1].id, ids[0]);
    EXPECT_TRUE(entries[1].verified);
    EXPECT_FALSE(entries[1].interrupted);
    EXPECT_TRUE(entries[0].interrupted);
    EXPECT_FALSE(entries[0].verified);
    // The result is stored as a key and not as shown text, so the check goes through resultKey and
    // does not depend on a language.
    EXPECT_EQ(entries[0].result, UnitRegistry::resultKey(UnitWrite::Result::interrupted));
    EXPECT_EQ(entries[0].bytesWritten, 64);
    EXPECT_EQ(entries[0].changes, changes);
    EXPECT_EQ(entries[0].writtenBy, QStringLiteral("tech@laptop"));
    EXPECT_EQ(entries[0].written, night.addSecs(60));
    EXPECT_EQ(entries[0].blocks,
              (QStringList{UnitRegistry::blockKey(UnitBlocks::Block::configuration),
                           UnitRegistry::blockKey(UnitBlocks::Block::numberList),
                           UnitRegistry::blockKey(UnitBlocks::Block::weekProgram)}));
    // A unit id of 0 asks for the entries of all units, here the two of the gate and the one of
    // the pump.
    ASSERT_TRUE(registry_.journal(0, entries).ok());
    EXPECT_EQ(entries.size(), 3u);
}

// The window and the command line enter their writes through WriteRecorder:
// under the unit of the IMEI, with only what the blocks sent change.
TEST_P(RegistryTest, WriteIsEnteredUnderItsUnitWithWhatItChanged) {
    const qint64 gate = addUnit(QStringLiteral("Brána"), QStringLiteral("356938035643809"));
    const SettingsImage before =
        imageWith(Edition::czech(), {{16, QStringLiteral("+420777123456"), 1}});
    SettingsImage after = imageWith(Edition::czech(), {{16, QStringLiteral("+420777123457"), 1}});
    std::vector<UnitWrite::Block> blocks = UnitWrite::blocksOf(after);
    // setHeld gives each block the bytes the unit held before the write. Only with them can the
    // recorder say what changed; the blocks alone say just what was sent.
    UnitWrite::setHeld(blocks, before);
    // Configuration, server and week program go out unchanged; only the number differs.
    UnitWrite::Outcome outcome;
    outcome.result = UnitWrite::Result::verified;
    // The recorder gets the address and not the open registry_, so what it enters has to reach the
    // database before the journal is read below.
    const WriteRecorder recorder(url_);
    // An empty string means there was nothing to report. The write has no unit id; the recorder
    // finds the unit by its IMEI.
    EXPECT_EQ(recorder.record(QStringLiteral("356938035643809"), outcome, blocks, Edition::czech(),
                              night),
              QString());
    // A unit the registry does not know, and no IMEI: nothing to enter, no failure.
    EXPECT_EQ(recorder.record(QStringLiteral("111111111111111"), outcome, blocks, Edition::czech(),
                              night),
              QString());
    EXPECT_EQ(recorder.record(QString(), outcome, blocks, Edition::czech(), night), QString());

    std::vector<UnitRegistry::JournalEntry> entries;
    ASSERT_TRUE(registry_.journal(0, entries).ok());
    // One entry after three calls: the unknown IMEI and the empty one left no trace, not even an
    // entry without a unit.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].unitId, gate);
    EXPECT_TRUE(entries[0].verified);
    // A write has no page or file to name: the line says what the unit held
    // before and what it was given, so the old number is not read as the unit's.
    EXPECT_EQ(entries[0].changes, QStringList{QStringLiteral(
                                      "číslo 17: předtím +420777123456, zapsáno +420777123457")});
    // All four blocks are named though only the number list changed: the blocks say what was sent,
    // the changes say what became different.
    EXPECT_EQ(entries[0].blocks.size(), 4);
    const SettingsImage beforeEn =
        imageWith(Edition::english(), {{16, QStringLiteral("+420777123456"), 1}});
    const SettingsImage afterEn =
        imageWith(Edition::english(), {{16, QStringLiteral("+420777123457"), 1}});
    // The same write in the English layout. changesOf is static and needs no registry, only the
    // blocks with their held bytes and the edition for the wording.
    std::vector<UnitWrite::Block> blocksEn = UnitWrite::blocksOf(afterEn);
    UnitWrite::setHeld(blocksEn, beforeEn);
    EXPECT_EQ(
        WriteRecorder::changesOf(blocksEn, Edition::english()),
        QStringList{QStringLiteral("number 17: before +420777123456, written +420777123457")});

    // A write of a part of a block (one slot) names its block, with no fields.
    std::vector<UnitWrite::Block> slot{blocks[1]};
    // The bytes sent and the bytes held are cut to the same length, so both describe the same
    // part. The part is too short to be read as a whole number list, so no change is listed rather
    // than a wrong one.
    slot[0].bytes.truncate(17);
    slot[0].held.truncate(17);
    EXPECT_TRUE(WriteRecorder::changesOf(slot, Edition::czech()).isEmpty());
}

TEST_P(RegistryTest, UnitListShowsTheLastBackupAndTheLastWrite) {
    const qint64 gate = addUnit(QStringLiteral("A brána"));
    const qint64 pump = addUnit(QStringLiteral("B čerpadlo"));
    addUnit(QStringLiteral("C chata"));
    backUp(gate, imageWith(Edition::czech(), {}), night.addDays(2));
    backUp(gate, imageWith(Edition::czech(), {}), night); // taken in late: older
    backUp(pump, imageWith(Edition::czech(), {}), night.addDays(1));
    // The newer write is appended first, so the last write shown must be the latest by time and
    // not the latest row.
    for (const QDateTime& written : {night.addDays(3), night.addDays(1)}) {
        UnitRegistry::JournalEntry entry;
        entry.unitId = gate;
        entry.written = written;
        ASSERT_TRUE(registry_.appendJournal(entry).ok());
    }

    std::vector<UnitRegistry::UnitSummary> list;
    ASSERT_TRUE(registry_.findUnitSummaries(QString(), list).ok());
    ASSERT_EQ(list.size(), 3u);
    // The units come ordered by name, which the leading A, B and C make plain. A unit without a
    // backup or a write shows an invalid QDateTime, equal to a default one, and stays in the list.
    const std::vector<std::tuple<QString, QDateTime, QDateTime>> expected{
        {QStringLiteral("A brána"), night.addDays(2), night.addDays(3)},
        {QStringLiteral("B čerpadlo"), night.addDays(1), QDateTime()},
        {QStringLiteral("C chata"), QDateTime(), QDateTime()},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list[i].unit.name, std::get<0>(expected[i]));
        EXPECT_EQ(list[i].lastBackup, std::get<1>(expected[i])) << i;
        EXPECT_EQ(list[i].lastWrite, std::get<2>(expected[i])) << i;
    }
    // The summaries take the same kind of search text as findUnits. The list still holds three
    // rows from the call above, so a size of 1 also shows that the call replaces its content and
    // does not add to it.
    ASSERT_TRUE(registry_.findUnitSummaries(QStringLiteral("čerp"), list).ok());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].unit.id, pump);
}

// A registry made by the first schema is brought forward on open: its units,
// backups and journal stay, and the match is "not known" for every unit.
TEST_P(RegistryTest, FirstSchemaIsBroughtForwardWithItsRows) {
    registry_.close();
    if (GetParam() == Engine::sqlite) {
        ASSERT_TRUE(QFile::remove(url_));
        // SQLite keeps the newest writes in the -wal file beside the database, and one left from
        // the old registry must not meet the new file. The results are not checked because both
        // files are normally gone after a clean close.
        QFile::remove(url_ + QStringLiteral("-wal"));
        QFile::remove(url_ + QStringLiteral("-shm"));
    }
    {
        // On SQLite opening a missing file makes an empty database, so from here both engines
        // start with no tables.
        RawConnection old = raw();
        ASSERT_TRUE(old.opened());
        // Every table of every later version goes, whatever they are.
        if (GetParam() == Engine::postgresql) {
            // Dropping the whole schema needs no list of tables and so still works when a later
            // version adds one.
            ASSERT_EQ(old.run(QStringLiteral("DROP SCHEMA public CASCADE")), QString());
            ASSERT_EQ(old.run(QStringLiteral("CREATE SCHEMA public")), QString());
        }
        const SqlDialect dialect(GetParam());
        ASSERT_EQ(old.run(RegistrySchema::createMeta()), QString());
        // The steps lead from one schema version to the next and the first of them makes version
        // 1. Only that one is run, and the version is recorded by hand, which leaves the database
        // as the first schema had it.
        const std::vector<QStringList> steps = RegistrySchema::steps(dialect);
        for (const QString& statement : steps.front())
            ASSERT_EQ(old.run(statement), QString()) << statement.toStdString();
        ASSERT_EQ(old.run(QStringLiteral("INSERT INTO registry_meta (name, value) VALUES "
                                         "('schema', 1)")),
                  QString());
        // The row names only the columns of the first schema, so nothing a later step adds is
        // filled in here.
        ASSERT_EQ(old.run(QStringLiteral(
                      "INSERT INTO units (name, place, notes, imei, edition, relay_user, "
                      "relay_server, port_link, search_text, added_at) VALUES ('Kotelna', '', '', "
                      "'356938035643809', 'cz', '', '', '', 'kotelna', 0)")),
                  QString());
    }
    ASSERT_TRUE(registry_.open(url_).ok());
    std::vector<UnitRegistry::UnitSummary> list;
    ASSERT_TRUE(registry_.findUnitSummaries(QString(), list).ok());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].unit.name, QStringLiteral("Kotelna"));
    // Not known is an empty optional, distinct from false: the old rows hold nothing from which a
    // match could be told.
    EXPECT_FALSE(list[0].matched.has_value());
    // Writing a match shows that the moved registry can store what the first schema had no place
    // for.
    ASSERT_TRUE(registry_.setMatched(list[0].unit.id, false, night).ok());
    EXPECT_EQ(recordedSchema(), registry_.schemaVersion());
    // Guards the test itself: with a single schema version there would be no step to take, and the
    // checks above would prove nothing.
    EXPECT_GE(registry_.schemaVersion(), 2);
}

// Whether each unit held its latest backup when last seen: a later sight
// replaces an earlier one, an earlier one that arrives late changes nothing,
// and a backup read from the unit counts as a sight that matches.
TEST_P(RegistryTest, UnitListShowsWhetherEachUnitMatchedItsBackup) {
    const qint64 gate = addUnit(QStringLiteral("A brána"), QStringLiteral("356938035643809"));
    const qint64 pump = addUnit(QStringLiteral("B čerpadlo"));
    addUnit(QStringLiteral("C chata"));
    // Three sights of the gate arrive as a match at `night`, a difference a day later, and a match
    // at `night` plus 60 seconds. The last lies before the second in time, so the difference
    // stands, with the time of the second sight.
    ASSERT_TRUE(registry_.setMatched(gate, true, night).ok());
    ASSERT_TRUE(registry_.setMatched(gate, false, night.addDays(1)).ok());
    ASSERT_TRUE(registry_.setMatched(gate, true, night.addSecs(60)).ok()); // arrives late
    ASSERT_TRUE(registry_.setMatched(pump, true, night).ok());

    std::vector<UnitRegistry::UnitSummary> list;
    ASSERT_TRUE(registry_.findUnitSummaries(QString(), list).ok());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].matched, std::optional<bool>(false));
    EXPECT_EQ(list[0].matchedAt, night.addDays(1));
    EXPECT_EQ(list[1].matched, std::optional<bool>(true));
    EXPECT_EQ(list[1].matchedAt, night);
    // A unit that has not been seen has neither an answer nor a time.
    EXPECT_FALSE(list[2].matched.has_value());
    EXPECT_FALSE(list[2].matchedAt.isValid());

    // A backup taken by hand is what the unit holds: it matches again; one
    // taken in from the backups folder says nothing of the unit today.
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("b.cfg"));
    const SettingsImage image = imageWith(Edition::czech(), {});
    // The path given to the recorder names a file that this test does not create.
    const BackupRecorder recorder(url_);
    EXPECT_EQ(recorder.record(path, QStringLiteral("356938035643809"), image, Edition::czech(),
                              UnitRegistry::BackupReason::imported, night.addDays(5)),
              QString());
    ASSERT_TRUE(registry_.findUnitSummaries(QStringLiteral("brána"), list).ok());
    ASSERT_EQ(list.size(), 1u);
    // The imported backup is four days newer than the last sight, and the answer is still the old
    // one: its reason, and not its time, keeps it from counting as a sight.
    EXPECT_EQ(list[0].matched, std::optional<bool>(false));
    EXPECT_EQ(recorder.record(path, QStringLiteral("356938035643809"), image, Edition::czech(),
                              UnitRegistry::BackupReason::byHand, night.addDays(6)),
              QString());
    ASSERT_TRUE(registry_.findUnitSummaries(QStringLiteral("brána"), list).ok());
    ASSERT_EQ(list.size(), 1u);
    // The same call with byHand as the reason counts as a sight and, being later than the one
    // before, turns the answer to true with its own time.
    EXPECT_EQ(list[0].matched, std::optional<bool>(true));
    EXPECT_EQ(list[0].matchedAt, night.addDays(6));
}

// The unit seen whole (read in full, or written and verified) against its
// latest backup, noted under the unit of its IMEI.
TEST_P(RegistryTest, UnitSeenWholeIsComparedWithItsLatestBackup) {
    const QString imei = QStringLiteral("356938035643809");
    const qint64 gate = addUnit(QStringLiteral("Brána"), imei);
    const SettingsImage backup =
        imageWith(Edition::czech(), {{16, QStringLiteral("+420777123456"), 1}});
    const SettingsImage other =
        imageWith(Edition::czech(), {{16, QStringLiteral("+420777123457"), 1}});
    const BackupMatch match(url_);
    // Reads the stored answer back through the unit list. The test has one unit, so the first row
    // is the one; an empty list gives the same result as "not known".
    const auto matched = [&]() -> std::optional<bool> {
        std::vector<UnitRegistry::UnitSummary> list;
        EXPECT_TRUE(registry_.findUnitSummaries(QString(), list).ok());
        return list.empty() ? std::nullopt : list[0].matched;
    };
    // No backup yet: nothing to compare with.
    EXPECT_EQ(match.afterRead(imei, backup, Edition::czech(), night), QString());
    // With nothing to compare against, the answer stays open and is not set to false.
    EXPECT_EQ(matched(), std::nullopt);
    backUp(gate, backup, night);
    // The sights in this test carry rising times, 10, 20, 30 and 50 seconds after `night`. An
    // earlier one would be passed over as arriving late, so a check added here needs a time after
    // those before it.
    EXPECT_EQ(match.afterRead(imei, other, Edition::czech(), night.addSecs(10)), QString());
    EXPECT_EQ(matched(), std::optional<bool>(false));
    EXPECT_EQ(match.afterRead(imei, backup, Edition::czech(), night.addSecs(20)), QString());
    EXPECT_EQ(matched(), std::optional<bool>(true));
    // The English layout is never the Czech backup, whatever its bytes.
    EXPECT_EQ(match.afterRead(imei, SettingsImage(Edition::english()), Edition::czech(),
                              night.addSecs(30)),
              QString());
    EXPECT_EQ(matched(), std::optional<bool>(false));
    // A unit the registry does not know, and no IMEI: nothing noted, no failure.
    EXPECT_EQ(match.afterRead(QStringLiteral("111111111111111"), backup, Edition::czech(),
                              night.addSecs(40)),
              QString());
    EXPECT_EQ(match.afterRead(QString(), backup, Edition::czech(), night.addSecs(40)), QString());
    // The two calls without a known unit were later than the last sight, at 40 seconds, and still
    // changed nothing for this one.
    EXPECT_EQ(matched(), std::optional<bool>(false));
    // The whole backup written back and verified: the unit holds it again.
    EXPECT_EQ(match.afterWrite(imei, UnitWrite::blocksOf(backup), false, Edition::czech(),
                               night.addSecs(50)),
              QString());
    // A verified write of all four blocks is as good as reading the unit: what was sent is what it
    // holds, and this equals the latest backup.
    EXPECT_EQ(matched(), std::optional<bool>(true));
}

// What a verified write says of the match, block by block and range by range.
TEST(BackupMatchOfWrite, JudgesTheWrittenPartsAgainstTheBackup) {
    const SettingsImage backup =
        imageWith(Edition::czech(), {{16, QStringLiteral("+420777123456"), 1}});
    const SettingsImage other =
        imageWith(Edition::czech(), {{16, QStringLiteral("+420777123457"), 1}});
    // Two full sets of blocks whose only difference lies in slot 16 of the number list. The
    // helpers below take a set by value and change the copy, so both serve for all the cases.
    const std::vector<UnitWrite::Block> same = UnitWrite::blocksOf(backup);
    const std::vector<UnitWrite::Block> differs = UnitWrite::blocksOf(other);
    // Leaves one block to be sent and marks the others as skipped, as in a write of a single part
    // of the settings.
    const auto only = [](std::vector<UnitWrite::Block> blocks, UnitBlocks::Block which) {
        for (UnitWrite::Block& block : blocks)
            block.skip = block.block != which;
        return blocks;
    };
    // The number list's slot 16 as one range, and slot 0 (equal in both).
    const auto ranged = [](std::vector<UnitWrite::Block> blocks, uint32_t offset) {
        for (UnitWrite::Block& block : blocks) {
            // The range is put on every block, but only the number list is sent, so it counts
            // there alone.
            block.skip = block.block != UnitBlocks::Block::numberList;
            block.ranges = {{offset, static_cast<uint32_t>(NumberListBlock::slotSize)}};
        }
        return blocks;
    };
    // A range is an offset and a length in bytes within the block, so slot 16 starts after sixteen
    // whole slots.
    const uint32_t slot16 = 16 * NumberListBlock::slotSize;
    struct Case {
        const char* what;
        std::vector<UnitWrite::Block> blocks;
        bool restAsBackup;
        std::optional<bool> expected;
    };
    // The answer has three values. A part that differs gives false at once. Parts that agree give
    // true only if all blocks were sent or the rest is known to equal the backup; otherwise the
    // answer stays open. The other image's slot 0 gives true although its slot 16 differs, since
    // only the bytes written are judged. A range that runs past the block cannot be compared and
    // also stays open.
    const Case cases[] = {
        {"all four blocks as the backup", same, false, true},
        {"all four blocks, one number other", differs, false, false},
        {"the number list alone, as the backup", only(same, UnitBlocks::Block::numberList), false,
         std::nullopt},
        {"the number list alone, the rest as the backup", only(same, UnitBlocks::Block::numberList),
         true, true},
        {"the number list alone, other", only(differs, UnitBlocks::Block::numberList), true, false},
        {"the week program alone of the other", only(differs, UnitBlocks::Block::weekProgram), true,
         true},
        {"the other's slot 16", ranged(differs, slot16), true, false},
        {"the other's slot 0", ranged(differs, 0), true, true},
        {"a range past the block", ranged(differs, 40000), true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupMatch::ofWrite(c.blocks, backup, c.restAsBackup), c.expected) << c.what;
}

// A backup recorded as its file was written is that file: taking in the
// backups folder later passes it by, and takes in only the files the registry
// never saw.
TEST_P(RegistryTest, ABackupRecordedWithItsFileIsNotTakenInAgain) {
    const QString imei = QStringLiteral("356938035643809");
    const qint64 gate = addUnit(QStringLiteral("Brána"), imei);
    QTemporaryDir program;
    const BackupStore store(program.path() + QLatin1Char('/'));
    const SettingsImage image = imageWith(Edition::czech(), {});
    // write gives the path of the new file, or an empty string when it failed. That path goes to
    // the recorder, which lets the registry know the file from then on.
    const QString recorded = store.write(image, imei, night);
    ASSERT_FALSE(recorded.isEmpty());
    EXPECT_EQ(BackupRecorder(url_).record(recorded, imei, image, Edition::czech(),
                                          UnitRegistry::BackupReason::byHand, night),
              QString());
    // The second file holds the same image a day later and is not recorded. The import has to tell
    // the two files apart although their settings are equal.
    ASSERT_FALSE(store.write(image, imei, night.addDays(1)).isEmpty());
    UnitRegistry::ImportResult result;
    ASSERT_TRUE(registry_.importBackups(store, QStringLiteral("t"), result).ok());
    // One file is new and one is known, so the unit ends up with two backups, one for each file.
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.known, 1);
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(registry_.backups(gate, list).ok());
    EXPECT_EQ(list.size(), 2u);
}

TEST_P(RegistryTest, BackupFilesAreTakenInOnce) {
    QTemporaryDir program;
    const BackupStore store(program.path() + QLatin1Char('/'));
    // A local time in whole seconds. The import has to find the time of the backup again, and the
    // check further down compares it exactly.
    const QDateTime local = QDateTime(QDate(2026, 5, 1), QTime(8, 30));
    const SettingsImage czech =
        imageWith(Edition::czech(), {{1, QStringLiteral("+420603555111"), 1}});
    const SettingsImage english =
        imageWith(Edition::english(), {{2, QStringLiteral("+44 7700 900123"), 2}});
    const QString first = store.write(czech, QStringLiteral("356938035643809"), local);
    const QString later = store.write(imageWith(Edition::czech(), {}),
                                      QStringLiteral("356938035643809"), local.addDays(3));
    ASSERT_FALSE(store.write(english, QStringLiteral("490154203237518"), local).isEmpty());
    ASSERT_FALSE(store.write(czech, QString(), local).isEmpty()); // IMEI not known
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(later.isEmpty());
    // A file named as a backup that is no settings file of either edition.
    QFile cut(store.folder() + BackupStore::fileName(QStringLiteral("111111111111111"), local));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The name has the form of a backup's, so the file is picked up, but 100 equal bytes cannot be
    // read as settings.
    cut.write(QByteArray(100, 'x'));
    cut.close();

    UnitRegistry::ImportResult result;
    // Five files lie in the folder. Three are taken in: two of the first IMEI and the English one.
    // The file without an IMEI counts under unknownUnit and the cut one under unreadable. Files
    // that cannot be used are listed and do not make the import fail.
    ASSERT_TRUE(registry_.importBackups(store, QStringLiteral("tech@laptop"), result).ok());
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(result.known, 0);
    EXPECT_EQ(result.unreadable.size(), 1);
    EXPECT_EQ(result.unknownUnit.size(), 1);

    std::optional<UnitRegistry::Unit> unit;
    // No unit was added in this test, so the import itself made this one from the IMEI, and took
    // the edition from the settings in the file.
    ASSERT_TRUE(registry_.unitByImei(QStringLiteral("490154203237518"), unit).ok());
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(unit->edition, Edition::Language::english);
    std::optional<UnitRegistry::Backup> latest;
    ASSERT_TRUE(registry_.latestBackup(unit->id, latest).ok());
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->reason, UnitRegistry::BackupReason::imported);
    EXPECT_EQ(latest->made, local);
    std::optional<SettingsImage> image;
    ASSERT_TRUE(registry_.backupImage(latest->id, image).ok());
    EXPECT_EQ(image->bytes(), english.bytes());

    ASSERT_TRUE(registry_.unitByImei(QStringLiteral("356938035643809"), unit).ok());
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(registry_.backups(unit->id, list).ok());
    EXPECT_EQ(list.size(), 2u);
    // The number index holds the newer file's numbers (none).
    std::vector<UnitRegistry::NumberHolder> holders;
    ASSERT_TRUE(registry_.whoHas(QStringLiteral("+420603555111"), holders).ok());
    // The first file holds the number and the one three days later does not. The later one
    // decides, in whatever order the folder was read.
    EXPECT_TRUE(holders.empty());

    // The second run over the same folder adds nothing: the three files taken in before are now
    // known. `unit` still stands for the first IMEI, whose two backups must not have doubled.
    ASSERT_TRUE(registry_.importBackups(store, QStringLiteral("tech@laptop"), result).ok());
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(result.known, 3);
    ASSERT_TRUE(registry_.backups(unit->id, list).ok());
    EXPECT_EQ(list.size(), 2u);
}

// A backup recorded as it was made (the window's, a fleet run's) also lies in
// the backups folder: taking the folder in later must not record it twice,
// while a file of the same second that was never recorded is taken in.
TEST_P(RegistryTest, BackupRecordedWhenMadeIsNotTakenInAgain) {
    QTemporaryDir program;
    const BackupStore store(program.path() + QLatin1Char('/'));
    const QString imei = QStringLiteral("356938035643809");
    const qint64 unit = addUnit(QStringLiteral("Chata"), imei);
    // The milliseconds matter: the recorded backup has them, while the two files are named within
    // the same second. Recognising the file must not depend on times that agree to the
    // millisecond.
    const QDateTime made = QDateTime(QDate(2026, 5, 1), QTime(8, 30, 12, 345));
    const SettingsImage recorded =
        imageWith(Edition::czech(), {{1, QStringLiteral("+420603555111"), 1}});
    // Differs from the recorded image in one number, so the content is what sets the two files of
    // that second apart.
    const SettingsImage unrecorded =
        imageWith(Edition::czech(), {{1, QStringLiteral("+420603555222"), 1}});
    const QString path = store.write(recorded, imei, made);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(store.write(unrecorded, imei, made).isEmpty()); // the same second: "_2"
    // Recorded straight through the registry, without a path. The registry has not been told of
    // the file and must recognise it during the import.
    backUp(unit, recorded, made, UnitRegistry::BackupReason::beforeWrite);

    UnitRegistry::ImportResult result;
    // In the first run one file is known and the other is taken in; in the second both are known.
    // The second run shows that a file merely recognised in the first does not come in later.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(registry_.importBackups(store, QStringLiteral("tech@laptop"), result).ok());
        EXPECT_EQ(result.imported, run == 0 ? 1 : 0) << run;
        EXPECT_EQ(result.known, run == 0 ? 1 : 2) << run;
    }
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(registry_.backups(unit, list).ok());
    ASSERT_EQ(list.size(), 2u);
    // Both reasons must be there once: the recorded backup keeps beforeWrite, and only the file
    // that had no record is marked as imported.
    std::multiset<UnitRegistry::BackupReason> reasons;
    for (const UnitRegistry::Backup& backup : list)
        reasons.insert(backup.reason);
    EXPECT_EQ(reasons,
              (std::multiset<UnitRegistry::BackupReason>{UnitRegistry::BackupReason::beforeWrite,
                                                         UnitRegistry::BackupReason::imported}));
}

// Journal entries kept while the registry was away enter once: a file that
// outlived its entry (removed too late) adds nothing, and an entry of a unit
// the registry does not know waits for it.
TEST_P(RegistryTest, KeptJournalEntriesEnterOnce) {
    QTemporaryDir data;
    const PendingJournal pending(data.path() + QLatin1Char('/'));
    const QString imei = QStringLiteral("356938035643809");
    const QString stranger = QStringLiteral("490154203237518");
    // The entry has no unit id, since the registry was away when it was made. It is kept under the
    // IMEI, and the unit is looked up when it enters.
    UnitRegistry::JournalEntry entry;
    entry.written = night;
    entry.writtenBy = QStringLiteral("tech@laptop");
    entry.blocks = QStringList{QStringLiteral("numbers")};
    entry.changes =
        QStringList{QStringLiteral("číslo 3: jednotka (prázdné), soubor +420603555111")};
    entry.result = QStringLiteral("verified");
    entry.verified = true;
    entry.bytesWritten = 17;
    entry.bytesPlanned = 17;
    const QString kept = pending.keep(imei, entry);
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_FALSE(pending.keep(stranger, entry).isEmpty());
    struct stat mode {};
    // The file holds phone numbers in its lines of change, so only its owner may read it.
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 0777, 0600u);
    // Keeps the content of the file so that a later round can put it back after enter has removed
    // it.
    const QByteArray bytes = [&] {
        QFile file(kept);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const qint64 unit = addUnit(QStringLiteral("Chata"), imei);

    const struct {
        bool putBack; // the file as if its removal had failed after the entry went in
        int entered;
        int known;
    } rounds[] = {{false, 1, 0}, {true, 0, 1}, {false, 0, 0}};
    // In the first round the entry goes in and its file is removed. In the second the same file is
    // back, is recognised as known and is removed again. In the third nothing is left of it. The
    // entry with the other IMEI has no unit, so its file stays and is reported in each of the
    // three rounds.
    for (const auto& round : rounds) {
        if (round.putBack) {
            // The file is closed at the end of this block, which writes its content out before
            // enter reads the folder.
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        PendingJournal::Result result;
        ASSERT_TRUE(pending.enter(registry_, result).ok());
        EXPECT_EQ(result.entered, round.entered);
        EXPECT_EQ(result.known, round.known);
        EXPECT_EQ(result.unknownUnit.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(kept));
    }
    std::vector<UnitRegistry::JournalEntry> journal;
    ASSERT_TRUE(registry_.journal(unit, journal).ok());
    // One row after three rounds: an entry must not appear in the journal twice even when its file
    // does.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].written, night);
    EXPECT_EQ(journal[0].writtenBy, entry.writtenBy);
    EXPECT_EQ(journal[0].blocks, entry.blocks);
    EXPECT_EQ(journal[0].changes, entry.changes);
    EXPECT_TRUE(journal[0].verified);
    EXPECT_EQ(journal[0].bytesWritten, 17);
}

// Two writers at once, each with its own connection in its own thread, as two
// windows or a window and a fleet run: every row of both arrives.
TEST_P(RegistryTest, TwoWritersAtOnceLoseNothing) {
    const qint64 id = addUnit(QStringLiteral("Brána"));
    constexpr int rounds = 40;
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    // Each thread opens a registry of its own, because a Qt database connection may be used only
    // in the thread that made it. Failures are counted in an atomic and judged once after both
    // threads have ended.
    const auto writer = [&](int which) {
        UnitRegistry own;
        if (!own.open(url_).ok()) {
            ++failures;
            return;
        }
        ++ready;
        // Waits until both registries are open, so that the two loops overlap and really compete
        // for the database.
        while (ready.load() < 2)
            std::this_thread::yield();
        // The number is round * 2 + which, padded to four digits: round 3 of writer 1 gives 7 and
        // so +420603550007. No two of the 80 images share a number list, while their other blocks
        // are the same and are stored by both threads at about the same time.
        for (int round = 0; round < rounds; ++round) {
            // Both store the same blocks at the same moments, and numbers of their own.
            const SettingsImage image = imageWith(
                Edition::czech(),
                {{which, QStringLiteral("+42060355%1").arg(round * 2 + which, 4, 10, QChar(u'0')),
                  1}});
            if (!own.recordBackup(id, image, Edition::czech(), UnitRegistry::BackupReason::fleetRun,
                                  night.addSecs(round), QStringLiteral("w%1").arg(which))
                     .ok())
                ++failures;
            // The two writers use equal times within a round, so entries and backups must be kept
            // apart by more than unit and time.
            UnitRegistry::JournalEntry entry;
            entry.unitId = id;
            entry.written = night.addSecs(round);
            entry.writtenBy = QStringLiteral("w%1").arg(which);
            entry.result = UnitRegistry::resultKey(UnitWrite::Result::verified);
            if (!own.appendJournal(entry).ok()) ++failures;
        }
    };
    std::thread one(writer, 0);
    std::thread two(writer, 1);
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(registry_.backups(id, list).ok());
    // Two writers with 40 rounds each make 80 backups and 80 journal entries; a row lost in a
    // conflict would show here even if its call had reported success.
    EXPECT_EQ(list.size(), 2u * rounds);
    std::vector<UnitRegistry::JournalEntry> entries;
    ASSERT_TRUE(registry_.journal(id, entries).ok());
    EXPECT_EQ(entries.size(), 2u * rounds);
    // Each distinct number list once, each of the other blocks once.
    RawConnection look = raw();
    // With 40 rounds this is 83: three blocks shared by all the images and 80 number lists.
    EXPECT_EQ(look.count(QStringLiteral("blocks")), 3 + 2 * rounds);
}

// Two clients add the same name at once: the other client's unit is written
// but not yet committed when this one checks. This one waits for it and is
// told the name is taken; never two units, never a raw database error.
TEST_P(RegistryTest, TwoClientsAddingOneNameAtOnceMakeOneUnit) {
    const QString name = QStringLiteral("Kotelna Dvořák");
    RawConnection other = raw();
    ASSERT_TRUE(other.opened());
    ASSERT_EQ(other.run(beginWriting()), QString());
    // Written by hand on the raw connection, because the registry's own addUnit would commit
    // before the test could place the second client in between. The IMEI is NULL, so only the name
    // can collide.
    QSqlQuery insert = other.query();
    insert.prepare(QStringLiteral(
        "INSERT INTO units (name, place, notes, imei, edition, relay_user, relay_server, "
        "port_link, search_text, added_at) VALUES (?, '', '', NULL, 'cz', '', '', '', ?, 0)"));
    insert.addBindValue(name);
    insert.addBindValue(name.toLower());
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();

    // Set as the last act of the thread. It lets aClientWaits stop early when the thread finished
    // without waiting.
    std::atomic<bool> done{false};
    UnitRegistry::Status status;
    std::thread adding([&] {
        UnitRegistry own;
        if (own.open(url_).ok()) {
            UnitRegistry::Unit unit;
            unit.name = name;
            // status is written here and read only after join, which orders the two, so it needs
            // no lock.
            status = own.addUnit(unit);
        } else {
            status.problem = Problem::cannotOpen;
        }
        done = true;
    });
    // On PostgreSQL the adding client is seen waiting for the other's
    // transaction; SQLite lets one writer in at a time whatever comes first.
    if (GetParam() == Engine::postgresql) {
        EXPECT_TRUE(aClientWaits(done)) << "the adding client did not wait";
    }
    // The commit comes after the waiting was seen. Earlier, the thread might find the unit already
    // committed, and the case of two open transactions would not be tested.
    ASSERT_EQ(other.run(QStringLiteral("COMMIT")), QString());
    adding.join();
    EXPECT_EQ(status.problem, Problem::unitExists)
        << registry_.text(status, Edition::english()).toStdString();
    std::vector<UnitRegistry::Unit> found;
    ASSERT_TRUE(registry_.findUnits(QString(), found).ok());
    // An empty text finds all units, so this counts every row the two clients made.
    EXPECT_EQ(found.size(), 1u);
}

// Two importers of one IMEI at once: the other has added the unit (and, in
// the second case, taken in the same file) but not yet committed when this
// one starts. This one waits for it and takes the unit it added, never a
// second unit and never "IMEI taken".
TEST_P(RegistryTest, TwoImportersOfOneImeiAtOnceShareTheUnit) {
    // The cases use different IMEIs because both run in the same registry and the unit of the
    // first is still there in the second.
    const struct {
        const char* name;
        const char* imei;
        bool sameFile; // the other took in this very file
        int imported;
        int known;
    } cases[] = {{"another file of the unit", "356938035643809", false, 1, 0},
                 {"the same file", "490154203237518", true, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString imei = QString::fromLatin1(c.imei);
        QTemporaryDir program;
        const BackupStore store(program.path() + QLatin1Char('/'));
        const QString file = store.write(imageWith(Edition::czech(), {}), imei, night);
        ASSERT_FALSE(file.isEmpty());
        RawConnection other = raw();
        ASSERT_TRUE(other.opened());
        ASSERT_EQ(other.run(beginWriting()), QString());
        QSqlQuery insert = other.query();
        // The IMEI is bound three times, as name, as IMEI and as search text, so the search by
        // IMEI at the end finds this unit and would also show a second one.
        insert.prepare(QStringLiteral(
            "INSERT INTO units (name, place, notes, imei, edition, relay_user, relay_server, "
            "port_link, search_text, added_at) VALUES (?, '', '', ?, 'cz', '', '', '', ?, 0)"));
        insert.addBindValue(imei);
        insert.addBindValue(imei);
        insert.addBindValue(imei);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        if (c.sameFile) {
            // Marks the file as taken in, in the same open transaction as the unit. The importer
            // can learn of it only after the commit, so it has to look again once it has waited.
            insert.prepare(QStringLiteral("INSERT INTO imported_files (name) VALUES (?)"));
            insert.addBindValue(QFileInfo(file).fileName());
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }

        std::atomic<bool> done{false};
        UnitRegistry::Status status;
        UnitRegistry::ImportResult result;
        // The thread has its own registry and writes status and result, which are read only after
        // join. A failed open skips the import, and its status is the one reported.
        std::thread importing([&] {
            UnitRegistry own;
            status = own.open(url_);
            if (status.ok()) status = own.importBackups(store, QStringLiteral("t"), result);
            done = true;
        });
        // On PostgreSQL the importer is seen waiting for the other's
        // transaction; SQLite lets one writer in at a time whatever comes first.
        if (GetParam() == Engine::postgresql) {
            EXPECT_TRUE(aClientWaits(done)) << "the importer did not wait";
        }
        ASSERT_EQ(other.run(QStringLiteral("COMMIT")), QString());
        importing.join();
        // The collision must not reach the caller: the import as a whole succeeds with the unit
        // that the other client added.
        ASSERT_TRUE(status.ok()) << registry_.text(status, Edition::english()).toStdString();
        EXPECT_EQ(result.imported, c.imported);
        EXPECT_EQ(result.known, c.known);
        std::optional<UnitRegistry::Unit> unit;
        ASSERT_TRUE(registry_.unitByImei(imei, unit).ok());
        ASSERT_TRUE(unit.has_value());
        std::vector<UnitRegistry::Unit> found;
        ASSERT_TRUE(registry_.findUnits(imei, found).ok());
        // The name, the IMEI and the search text all hold the IMEI, so a second unit made for it
        // would be found here as well.
        EXPECT_EQ(found.size(), 1u);
        std::vector<UnitRegistry::Backup> list;
        ASSERT_TRUE(registry_.backups(unit->id, list).ok());
        // The raw connection added a unit but no backup. The backups are therefore just those this
        // import made: one for the new file, none for the file marked as taken in.
        EXPECT_EQ(list.size(), static_cast<std::size_t>(c.imported));
    }
}

// A registry of the first version, with backups by two people for three
// reasons and a file taken in, moves forward on open and loses nothing of
// them: each backup keeps its key, time, taker, reason and image; the unit
// list shows the newest; the backups stay unchangeable; and a new backup
// gets a key after the old ones.
TEST_P(RegistryTest, FirstVersionRegistryMovesForwardWithEveryBackup) {
    // The registry of the fixture already has the newest schema. This test leaves it alone and
    // builds a second database by hand.
    registry_.close();
    QString url = folder_.filePath(QStringLiteral("first.sqlite"));
    QString database = url;
    if (GetParam() == Engine::postgresql) {
        database = database_ + QStringLiteral("_first");
        RawConnection server(Engine::postgresql, QStringLiteral("postgres"), host_);
        ASSERT_EQ(server.run(QStringLiteral("CREATE DATABASE ") + database), QString());
        url = QStringLiteral("postgresql://velaconf@/%1?host=%2").arg(database, host_);
    }
    const SettingsImage image =
        imageWith(Edition::czech(), {{0, QStringLiteral("+420603555111"), 3}});
    // The keys have gaps and do not follow the times: key 7 is the oldest backup, made a day
    // before `night`, and key 5 the newest. A move that gave out new keys, or sorted by them,
    // would show in the checks below.
    const struct {
        qint64 id;
        qint64 made; // ms
        UnitRegistry::BackupReason reason;
        const char* takenBy;
    } old[] = {
        {1, night.toMSecsSinceEpoch(), UnitRegistry::BackupReason::fleetRun, "novak@office"},
        {2, night.addDays(1).toMSecsSinceEpoch(), UnitRegistry::BackupReason::byHand,
         "dvorak@laptop"},
        {5, night.addDays(2).toMSecsSinceEpoch(), UnitRegistry::BackupReason::fleetRun,
         "novak@office"},
        {7, night.addDays(-1).toMSecsSinceEpoch(), UnitRegistry::BackupReason::imported,
         "novak@office"},
    };
    {
        RawConnection first(GetParam(), database, host_);
        ASSERT_TRUE(first.opened());
        const SqlDialect dialect(GetParam());
        ASSERT_EQ(first.run(RegistrySchema::createMeta()), QString());
        // Only the first step is run and version 1 is recorded, so the open further down has all
        // the later steps to take, with rows already in place.
        const std::vector<QStringList> steps = RegistrySchema::steps(dialect);
        for (const QString& statement : steps.front())
            ASSERT_EQ(first.run(statement), QString()) << statement.toStdString();
        ASSERT_EQ(first.run(QStringLiteral(
                      "INSERT INTO registry_meta (name, value) VALUES ('schema', 1)")),
                  QString());
        ASSERT_EQ(first.run(QStringLiteral(
                      "INSERT INTO units (id, name, place, notes, imei, edition, relay_user, "
                      "relay_server, port_link, search_text, added_at) VALUES (1, 'Kotelna', '', "
                      "'', NULL, 'cz', '', '', '', 'kotelna', 0)")),
                  QString());
        QStringList hashes;
        // Stores the blocks as the registry does: the key is the SHA-256 of the plain bytes and
        // the content is compressed. The hash has to be taken before compressing, because it is
        // checked against the unpacked bytes when the image is read.
        for (UnitBlocks::Block block : UnitBlocks::order) {
            QByteArray bytes(static_cast<qsizetype>(UnitBlocks::size(image, block)), '\0');
            UnitBlocks::put(image, block, reinterpret_cast<uint8_t*>(bytes.data()));
            // The hashes gather in the order of UnitBlocks::order, and the images row below relies
            // on it: configuration, number list, server, week program as 0 to 3.
            hashes << QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            QSqlQuery insert = first.query();
            insert.prepare(QStringLiteral(
                "INSERT INTO blocks (hash, size, packed) VALUES (?, ?, ?) ON CONFLICT DO NOTHING"));
            insert.addBindValue(hashes.last());
            insert.addBindValue(static_cast<int>(bytes.size()));
            insert.addBindValue(qCompress(bytes, 9));
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
        // A single image row serves all four backups, so the move has to keep a shared image
        // shared.
        ASSERT_EQ(first.run(QStringLiteral("INSERT INTO images (id, edition, configuration, "
                                           "number_list, server, week_program) VALUES "
                                           "(1, 'cz', '%1', '%2', '%3', '%4')")
                                .arg(hashes[0], hashes[1], hashes[2], hashes[3])),
                  QString());
        for (const auto& backup : old)
            ASSERT_EQ(first.run(QStringLiteral("INSERT INTO backups (id, made_at, unit_id, "
                                               "image_id, reason, taken_by) VALUES "
                                               "(%1, %2, 1, 1, %3, '%4')")
                                    .arg(backup.id)
                                    .arg(backup.made)
                                    .arg(static_cast<int>(backup.reason))
                                    .arg(QLatin1String(backup.takenBy))),
                      QString());
        // This row points to backup 7, so the move must keep that key valid for the file as well.
        ASSERT_EQ(first.run(QStringLiteral("INSERT INTO imported_files (name, backup_id) VALUES "
                                           "('356938035643809_20260313.cfg', 7)")),
                  QString());
    }

    UnitRegistry moved;
    // This open does the moving. The registry is a new object, with nothing remembered from the
    // fixture's.
    const UnitRegistry::Status opened = moved.open(url);
    ASSERT_TRUE(opened.ok()) << moved.text(opened, Edition::english()).toStdString();
    std::vector<UnitRegistry::Backup> list;
    ASSERT_TRUE(moved.backups(1, list).ok());
    ASSERT_EQ(list.size(), std::size(old));
    // Newest first: 5, 2, 1, 7.
    for (const auto& [at, index] : {std::pair{0, 2}, {1, 1}, {2, 0}, {3, 3}}) {
        SCOPED_TRACE(at);
        const UnitRegistry::Backup& backup = list[static_cast<std::size_t>(at)];
        // The pairs map a place in the list to an index of `old`: place 0 is old[2], key 5, and
        // place 3 is old[3], key 7, the oldest although its key is the highest.
        EXPECT_EQ(backup.id, old[index].id);
        EXPECT_EQ(backup.made.toMSecsSinceEpoch(), old[index].made);
        EXPECT_EQ(backup.reason, old[index].reason);
        EXPECT_EQ(backup.takenBy, QLatin1String(old[index].takenBy));
        std::optional<SettingsImage> back;
        ASSERT_TRUE(moved.backupImage(backup.id, back).ok());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->bytes(), image.bytes());
    }
    std::vector<UnitRegistry::UnitSummary> summaries;
    ASSERT_TRUE(moved.findUnitSummaries(QString(), summaries).ok());
    ASSERT_EQ(summaries.size(), 1u);
    // The newest backup by time is key 5. Taking the highest key as the newest would give key 7,
    // made three days earlier.
    EXPECT_EQ(summaries[0].lastBackup.toMSecsSinceEpoch(), old[2].made);
    {
        RawConnection look(GetParam(), database, host_);
        // The four backups come from two people but hold three pairs of person and reason: one
        // with fleetRun twice and imported once, the other with byHand. Three rows fit one row per
        // pair.
        EXPECT_EQ(look.count(QStringLiteral("takers")), 3);
        EXPECT_EQ(look.count(QStringLiteral("imported_files")), 1);
        // The refusal to change or delete has to survive a move that touches the backups
        // themselves.
        EXPECT_NE(look.run(QStringLiteral("DELETE FROM backups")), QString());
        EXPECT_NE(look.run(QStringLiteral("UPDATE backups SET made_at = 0")), QString());
    }
    qint64 added = 0;
    ASSERT_TRUE(moved
                    .recordBackup(1, image, Edition::czech(), UnitRegistry::BackupReason::byHand,
                                  night.addDays(3), QStringLiteral("novak@office"), &added)
                    .ok());
    // The old keys were given outright, which does not move the counter PostgreSQL takes new keys
    // from. Without care the next backup could get a key already in use; it has to come after 7,
    // the highest one.
    EXPECT_GT(added, 7);
    ASSERT_TRUE(moved.findUnitSummaries(QString(), summaries).ok());
    EXPECT_EQ(summaries[0].lastBackup, night.addDays(3));
    moved.close();
    if (GetParam() == Engine::postgresql) {
        // TearDown drops only database_, so the second database is dropped here, after the
        // registry has let go of it.
        RawConnection server(Engine::postgresql, QStringLiteral("postgres"), host_);
        server.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    }
}

// Makes each TEST_P run once per engine, with the engine's name as its ending. Without the cluster
// the PostgreSQL cases fail in SetUp; they are not skipped.
INSTANTIATE_TEST_SUITE_P(Engines, RegistryTest, testing::Values(Engine::sqlite, Engine::postgresql),
                         engineName);

mode_t modeOf(const QString& path) {
    // The mask 07777 keeps the setuid, setgid and sticky bits along with the permissions, so an
    // extra bit would fail the comparison too. A file that cannot be read gives 0, which none of
    // the checks expects.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

TEST(RegistryFile, EmbeddedRegistryIsPrivateAndWritesAhead) {
    // The test main points XDG_DATA_HOME at a folder of its own.
    const QString path = RegistryLocation::defaultPath();
    ASSERT_TRUE(path.endsWith(QStringLiteral("/velaconf/registry.sqlite"))) << path.toStdString();
    // The file must not exist yet, otherwise the modes below could be left from an earlier run and
    // not come from this open.
    ASSERT_FALSE(QFileInfo::exists(path));
    {
        UnitRegistry registry;
        // An empty address stands for the default path, as the checks on that path show.
        ASSERT_TRUE(registry.open(QString()).ok());
        UnitRegistry::Unit unit;
        unit.name = QStringLiteral("Brána");
        // SQLite makes the -wal file at the first write and normally removes it when the last
        // connection closes. The unit is therefore added first and the modes are read while the
        // registry is open.
        ASSERT_TRUE(registry.addUnit(unit).ok());
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_EQ(modeOf(path + QStringLiteral("-wal")), 0600u);
        EXPECT_EQ(modeOf(QFileInfo(path).path()), 0700u);
        // The journal mode is a property of the database file, so a second connection sees what
        // the registry set.
        RawConnection look(Engine::sqlite, path, {});
        QSqlQuery query = look.query();
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("wal"));
    }
    // A data folder made before, open to all, is made the user's own.
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(path).path(), QFileDevice::Permissions(0x7755)));
    // The value 0x7755 set above has one hex digit each for owner, user, group and others, which
    // gives the folder mode 0755. The file is already there, so this shows that opening an
    // existing registry tightens its folder too.
    UnitRegistry again;
    ASSERT_TRUE(again.open(QString()).ok());
    EXPECT_EQ(modeOf(QFileInfo(path).path()), 0700u);
}

TEST(RegistryFile, AddressesAreReadOrRefused) {
    using Parse = RegistryLocation::Parse;
    struct Case {
        QString url;
        Parse parse;
        Engine engine;
        QString user, host, database;
        int port;
    };
    // A port that is not given reads as -1. A host that is a socket folder comes from the query
    // part. A password is refused in both places where an address can carry one, before @ and as a
    // query value. An address without a database name, with another scheme, or with a port above
    // 65535 is a bad address.
    const std::vector<Case> cases{
        {QStringLiteral("postgresql://tech@db.firma.cz/flotila"), Parse::ok, Engine::postgresql,
         QStringLiteral("tech"), QStringLiteral("db.firma.cz"), QStringLiteral("flotila"), -1},
        {QStringLiteral("postgres://tech@db:5433/flotila"), Parse::ok, Engine::postgresql,
         QStringLiteral("tech"), QStringLiteral("db"), QStringLiteral("flotila"), 5433},
        {QStringLiteral("postgresql://tech@/flotila?host=/run/postgresql"), Parse::ok,
         Engine::postgresql, QStringLiteral("tech"), QStringLiteral("/run/postgresql"),
         QStringLiteral("flotila"), -1},
        {QStringLiteral("/srv/registry.sqlite"), Parse::ok, Engine::sqlite, {}, {}, {}, -1},
        {QStringLiteral("sqlite:/srv/registry.sqlite"), Parse::ok, Engine::sqlite, {}, {}, {}, -1},
        {QStringLiteral("postgresql://tech:secret@db/flotila"),
         Parse::passwordInUrl,
         Engine::sqlite,
         {},
         {},
         {},
         -1},
        {QStringLiteral("postgresql://tech@db/flotila?password=secret"),
         Parse::passwordInUrl,
         Engine::sqlite,
         {},
         {},
         {},
         -1},
        {QStringLiteral("postgresql://tech@db/"), Parse::badUrl, Engine::sqlite, {}, {}, {}, -1},
        {QStringLiteral("mysql://tech@db/flotila"), Parse::badUrl, Engine::sqlite, {}, {}, {}, -1},
        {QStringLiteral("postgresql://tech@db:99999/flotila"),
         Parse::badUrl,
         Engine::sqlite,
         {},
         {},
         {},
         -1},
    };
    for (const Case& c : cases) {
        RegistryLocation location;
        EXPECT_EQ(RegistryLocation::parse(c.url, location), c.parse) << c.url.toStdString();
        // The fields mean something only after a successful parse, so for a refused address the
        // other columns of the table are mere fillers.
        if (c.parse != Parse::ok) continue;
        EXPECT_EQ(location.engine, c.engine) << c.url.toStdString();
        EXPECT_EQ(location.user, c.user);
        EXPECT_EQ(location.host, c.host);
        EXPECT_EQ(location.database, c.database);
        EXPECT_EQ(location.port, c.port);
        // The plain path and the one with `sqlite:` in front are two spellings of one place and
        // must give the same path.
        if (c.engine == Engine::sqlite) {
            EXPECT_EQ(location.path, QStringLiteral("/srv/registry.sqlite"));
        }
        EXPECT_FALSE(location.describe().contains(QStringLiteral("secret")));
    }
    // A refused address opens nothing and says why in both editions.
    UnitRegistry registry;
    const UnitRegistry::Status status =
        registry.open(QStringLiteral("postgresql://tech:secret@db/flotila"));
    EXPECT_EQ(status.problem, Problem::passwordInUrl);
    // The message points to .pgpass, the file from which PostgreSQL's client library takes
    // passwords, so the user learns where the password belongs.
    for (const Edition* edition : {&Edition::czech(), &Edition::english()})
        EXPECT_TRUE(registry.text(status, *edition).contains(QStringLiteral(".pgpass")));
}

// A server that takes the connection and never answers: the open fails
// (after the connect timeout), and the next opens within the pause fail at
// once with the same reason, without a new connection: the window that
// records a backup and then the write does not freeze once for each.
TEST(RegistryServer, ASilentServerIsWaitedForOnce) {
    // Port 0 lets the system choose a free port. The system completes the connection for a
    // listening socket by itself, so the client gets through and then waits for a reply that does
    // not come.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QString url =
        QStringLiteral("postgresql://velaconf@127.0.0.1:%1/fleet").arg(silent.serverPort());
    // Takes in the connections that have arrived and counts them, until 200 ms pass without a new
    // one. Those counted are used up, so the second call counts only what came after the first.
    const auto connections = [&silent] {
        int count = 0;
        while (silent.waitForNewConnection(200)) {
            while (QTcpSocket* socket = silent.nextPendingConnection()) {
                socket->setParent(&silent); // kept open and silent until the end
                ++count;
            }
        }
        return count;
    };
    UnitRegistry first;
    const UnitRegistry::Status failed = first.open(url);
    EXPECT_EQ(failed.problem, Problem::cannotOpen);
    // At least one, since the number of tries within a single open is not what is tested here.
    EXPECT_GE(connections(), 1);
    for (int again = 0; again < 3; ++again) {
        // Each try uses a new registry object, so the memory of the failure must lie outside the
        // object. The same text must come back, not a shorter one that only says to wait.
        UnitRegistry next;
        const UnitRegistry::Status status = next.open(url);
        EXPECT_EQ(status.problem, Problem::cannotOpen);
        EXPECT_EQ(next.text(status, Edition::english()), first.text(failed, Edition::english()));
    }
    // Not a single connection came from the three later opens, so they were answered without
    // asking the server.
    EXPECT_EQ(connections(), 0);
}

// The server goes away under an open registry (its connection is ended by
// the server, as when it restarts): the next operation fails with a clear
// message, stores nothing, and nothing crashes.
TEST(RegistryServer, ServerGoneMidRunIsAClearFailure) {
    const QString host = clusterFolder();
    ASSERT_FALSE(host.isEmpty());
    // This test stands outside the fixture and makes its own database, named by the process id so
    // that test processes sharing the cluster do not meet.
    const QString database = QStringLiteral("gone_%1").arg(QCoreApplication::applicationPid());
    RawConnection server(Engine::postgresql, QStringLiteral("postgres"), host);
    ASSERT_TRUE(server.opened());
    ASSERT_EQ(server.run(QStringLiteral("CREATE DATABASE ") + database), QString());
    const QString url = QStringLiteral("postgresql://velaconf@/%1?host=%2").arg(database, host);
    {
        UnitRegistry registry;
        ASSERT_TRUE(registry.open(url).ok());
        UnitRegistry::Unit unit;
        unit.name = QStringLiteral("Brána");
        ASSERT_TRUE(registry.addUnit(unit).ok());

        // Ends the registry's connection from the server's side, through the connection to
        // `postgres`, which is not in the list it ends. The registry learns nothing of it until
        // its next statement.
        ASSERT_EQ(server.run(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                            "pg_stat_activity WHERE datname = '%1'")
                                 .arg(database)),
                  QString());
        const UnitRegistry::Status status =
            registry.recordBackup(unit.id, SettingsImage(Edition::czech()), Edition::czech(),
                                  UnitRegistry::BackupReason::fleetRun, night, QStringLiteral("t"));
        // A connection lost in use is a different problem from one that could not be opened, and
        // the message names the database, so the user can see which registry is meant.
        EXPECT_EQ(status.problem, Problem::connectionLost);
        for (const Edition* edition : {&Edition::czech(), &Edition::english()}) {
            const QString text = registry.text(status, *edition);
            EXPECT_TRUE(text.contains(database)) << text.toStdString();
        }
        // What follows fails as clearly.
        std::vector<UnitRegistry::Unit> units;
        // The failure lasts: a read and a write after it must both report it, not crash or answer
        // with an empty success.
        EXPECT_FALSE(registry.findUnits(QString(), units).ok());
        UnitRegistry::JournalEntry entry;
        entry.unitId = unit.id;
        EXPECT_FALSE(registry.appendJournal(entry).ok());
    }
    {
        // A new connection succeeds, so only the old one was lost. The count of 0, and not -1,
        // shows that the table can be read and that the failed backup left no row.
        RawConnection look(Engine::postgresql, database, host);
        EXPECT_EQ(look.count(QStringLiteral("backups")), 0);
    }
    // A server that is not there at all.
    UnitRegistry registry;
    // The host points to a folder below the socket folder in which no server listens, so the open
    // fails for lack of a server and not of a database.
    const UnitRegistry::Status status = registry.open(
        QStringLiteral("postgresql://velaconf@/%1?host=%2/absent").arg(database, host));
    EXPECT_EQ(status.problem, Problem::cannotOpen);
    EXPECT_FALSE(registry.isOpen());
    // The raw connection to `postgres` has stayed open all along, so it can drop the database
    // after the registry above is gone.
    server.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
}

} // namespace
