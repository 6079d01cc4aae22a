// SPDX-License-Identifier: GPL-3.0-or-later
#include "registry/UnitRegistry.h"

#include "device/NumberListBlock.h"
#include "platform/PrivateFiles.h"
#include "platform/Settings.h"
#include "registry/RegistrySchema.h"
#include "texts/ToolTexts.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <pwd.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

// Stores units, their backups, a journal of writes and a searchable number list in an SQL
// database, SQLite or PostgreSQL. open() parses the address, connects and migrates the tables, and
// has to succeed first; without a connection begin() and select() answer cannotOpen. Writes run
// inside a Transaction, which rolls back unless committed, and the listings go through select(). A
// backup passes from image to hashed blocks, to an images row, to a backups row, then to
// latest_backups and the number index. Errors travel as Status values, which text() turns into
// words.
const QString schemaKey = QStringLiteral("schema");
// unitFrom() reads these by position, and further columns are reached from unitColumnCount on, so
// the list, the count and unitFrom() have to change together.
const QString unitColumns = QStringLiteral(
    "units.id, units.name, units.place, units.notes, units.imei, units.edition, units.relay_user, "
    "units.relay_server, units.port_link, units.added_at");
constexpr int unitColumnCount = 10;

QString connectionName() {
    // Qt keeps connections by name in one table for the whole process, so two registries sharing a
    // name would replace each other's connection. The counter is atomic so that registries can be
    // made on several threads at once.
    static std::atomic<int> next{0};
    return QStringLiteral("velaconf-registry-%1").arg(next.fetch_add(1));
}

QString editionKey(Edition::Language language) {
    return language == Edition::Language::czech ? QStringLiteral("cz") : QStringLiteral("en");
}

// Only en is read as English; any other text, an empty one too, gives Czech.
Edition::Language languageOf(const QString& key) {
    return key == QLatin1String("en") ? Edition::Language::english : Edition::Language::czech;
}

const Edition& editionOf(Edition::Language language) {
    return language == Edition::Language::czech ? Edition::czech() : Edition::english();
}

// Times are kept in UTC: a local time would cost a time-zone lookup for each
// of thousands of rows, and the caller shows them as it likes.
QDateTime timeOf(const QVariant& value) {
    // A NULL column gives an invalid QDateTime, which a caller can tell from a stored 0, the start
    // of 1970.
    return value.isNull() ? QDateTime()
                          : QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

// A text column that holds no text holds "", not NULL (a null QString binds as NULL).
QVariant textValue(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// For imei, where no text has to be NULL: checkUnique() compares with imei = ?, and in SQL a
// comparison with NULL is not true, so units without an IMEI do not clash with each other.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The newline keeps the fields apart: name Hall and place East do not match a search for halleast.
// searchOf() lowers its text with the same toLower(), and the two have to stay alike.
QString searchTextOf(const UnitRegistry::Unit& unit) {
    return (unit.name + QLatin1Char('\n') + unit.place + QLatin1Char('\n') + unit.imei).toLower();
}

// The number's digits from the last one back.
QString tailOf(const QString& number) {
    // +420 777 123 456 becomes 654321777024. Signs, spaces and digits outside ASCII drop out, so a
    // tail holds only the characters 0 to 9, which whoHas() relies on for its range.
    QString tail;
    for (auto it = number.crbegin(); it != number.crend(); ++it)
        if (it->isDigit() && it->unicode() < 128) tail += *it;
    return tail;
}

QString likeEscaped(QString text) {
    // The backslash goes first, or it would double the ones put in for % and _ afterwards. 50%_a
    // becomes 50\%\_a.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return text;
}

UnitRegistry::Unit unitFrom(const QSqlQuery& query, int first = 0) {
    UnitRegistry::Unit unit;
    unit.id = query.value(first).toLongLong();
    unit.name = query.value(first + 1).toString();
    unit.place = query.value(first + 2).toString();
    unit.notes = query.value(first + 3).toString();
    unit.imei = query.value(first + 4).toString();
    unit.edition = languageOf(query.value(first + 5).toString());
    unit.relayUserId = query.value(first + 6).toString();
    unit.relayServer = query.value(first + 7).toString();
    unit.portLink = query.value(first + 8).toString();
    unit.added = timeOf(query.value(first + 9));
    return unit;
}

// Gives 64 hexadecimal characters, the width of the hash columns. Callers hash the bytes before
// compression, so a block's key does not depend on how qCompress packs it.
QString hashOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray blockBytes(const SettingsImage& image, UnitBlocks::Block block) {
    QByteArray bytes(static_cast<qsizetype>(UnitBlocks::size(image, block)), '\0');
    UnitBlocks::put(image, block, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

// Servers that did not answer, per registry, for this process: each is
// tried again once its pause is over (or at once after it answered).
class ServerBackoff {
  public:
    // A failure noted at 100000 ms refuses attempts until 130000 ms, by the wall clock.
    static constexpr qint64 pauseMs = 30000;
    static bool refuses(const QString& where, QString& detail) {
        const QMutexLocker lock(&mutex());
        const auto it = failures().constFind(where);
        // An entry whose pause is over stays in the table but no longer refuses; the next failed()
        // overwrites it, the next answered() removes it.
        if (it == failures().constEnd() || QDateTime::currentMSecsSinceEpoch() >= it->until)
            return false;
        detail = it->detail;
        return true;
    }
    static void failed(const QString& where, const QString& detail) {
        const QMutexLocker lock(&mutex());
        failures().insert(where, {QDateTime::currentMSecsSinceEpoch() + pauseMs, detail});
    }
    static void answered(const QString& where) {
        const QMutexLocker lock(&mutex());
        failures().remove(where);
    }

  private:
    struct Failure {
        qint64 until = 0;
        QString detail;
    };
    static QMutex& mutex() {
        // A static inside a function is made on first use and in a thread-safe way, so the mutex
        // and the table do not depend on the order in which globals are initialised.
        static QMutex shared;
        return shared;
    }
    static QHash<QString, Failure>& failures() {
        static QHash<QString, Failure> shared;
        return shared;
    }
};

} // namespace

// A query on the registry's connection that reports its own failure.
struct UnitRegistry::Transaction {
    // Ties a transaction to a scope: a return before commit() rolls back. open_ says whether this
    // object still has something to undo, inTransaction_ in the registry whether the database has.
    // failure() may have rolled back already, and rollback() then does nothing the second time.
    explicit Transaction(UnitRegistry& registry) : registry_(registry) {}
    ~Transaction() {
        if (open_) registry_.rollback();
    }
    Status begin() {
        Status status = registry_.begin();
        open_ = status.ok();
        return status;
    }
    Status commit() {
        // Cleared before the attempt: if COMMIT fails, failure() does the rollback and the
        // destructor has no part in it.
        open_ = false;
        return registry_.commit();
    }
    UnitRegistry& registry_;
    bool open_ = false;
};

UnitRegistry::UnitRegistry() : connection_(connectionName()) {}

UnitRegistry::~UnitRegistry() {
    close();
}

void UnitRegistry::close() {
    // Can be called again and again: the destructor, open() and a failed open() all come here. The
    // inner block ends the life of db before removeDatabase(), as Qt requires; otherwise the
    // handle would outlive its connection.
    if (!QSqlDatabase::contains(connection_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

UnitRegistry::Status UnitRegistry::openForRecord(const QString& url, const QString& imei,
                                                 const QString& named, std::optional<Unit>& unit) {
    unit.reset();
    // Without an IMEI, or with a default registry that does not exist yet, this succeeds with unit
    // empty and opens nothing. A caller therefore has to test unit as well as the status, and the
    // default registry is not created as a side effect.
    if (imei.isEmpty() || !madeAt(url)) return {};
    const Status status = open(url);
    if (!status.ok()) return status;
    return unitForRecord(imei, named, unit);
}

bool UnitRegistry::madeAt(const QString& url) {
    // A registry that was named counts as made without a look at it; only the default one, meant
    // by blank text, is tested for its file.
    if (!url.trimmed().isEmpty()) return true;
    const QString embedded = RegistryLocation::defaultPath();
    return !embedded.isEmpty() && QFileInfo::exists(embedded);
}

bool UnitRegistry::isOpen() const {
    // contains() comes first because Qt warns when asked for an unknown connection. The false
    // keeps database() from opening a closed connection, which would hide that it was lost.
    return QSqlDatabase::contains(connection_) &&
           QSqlDatabase::database(connection_, false).isOpen();
}

int UnitRegistry::schemaVersion() const {
    // May run before open() has set dialect_. SQLite then stands in, which makes no difference to
    // the number: steps() returns three steps for either engine.
    return RegistrySchema::currentVersion(
        SqlDialect(dialect_ ? dialect_->engine() : RegistryLocation::Engine::sqlite));
}

QString UnitRegistry::text(const Status& status, const Edition& chosen) const {
    const QString where = status.where;
    switch (status.problem) {
    case Problem::none:
        return {};
    case Problem::noDataFolder:
        return toolText(chosen, ToolText::registryNoDataFolder);
    case Problem::cannotCreate:
        return toolText(chosen, ToolText::registryCannotCreate).arg(where);
    case Problem::driverMissing:
        return toolText(chosen, ToolText::registryDriverMissing)
            .arg(dialect_ ? dialect_->driver() : QString(),
                 dialect_ ? dialect_->driverPackage() : QString());
    case Problem::badUrl:
        return toolText(chosen, ToolText::registryBadUrl).arg(status.detail);
    case Problem::passwordInUrl:
        return toolText(chosen, ToolText::registryPasswordInUrl);
    case Problem::cannotOpen:
        return toolText(chosen, ToolText::registryCannotOpen).arg(where, status.detail);
    case Problem::newerSchema:
        return toolText(chosen, ToolText::registryNewerSchema)
            .arg(where, QString::number(status.version), QString::number(schemaVersion()));
    case Problem::failed:
        return toolText(chosen, ToolText::registryFailed).arg(where, status.detail);
    case Problem::connectionLost:
        return toolText(chosen, ToolText::registryConnectionLost).arg(where, status.detail);
    case Problem::unitExists:
        return toolText(chosen, ToolText::registryUnitExists).arg(status.detail);
    case Problem::unitUnknown:
        return toolText(chosen, ToolText::registryUnitUnknown).arg(status.detail);
    case Problem::imeiTaken:
        // detail holds two values parted by a newline, as checkUnique() writes them: the IMEI,
        // then the name of the unit that has it.
        return toolText(chosen, ToolText::registryImeiTaken)
            .arg(status.detail.section(QLatin1Char('\n'), 0, 0),
                 status.detail.section(QLatin1Char('\n'), 1));
    case Problem::blockDamaged:
        return toolText(chosen, ToolText::registryBlockDamaged).arg(status.detail);
    case Problem::backupUnknown:
        return toolText(chosen, ToolText::registryBackupUnknown).arg(status.detail);
    }
    return {};
}

// -- Opening --

UnitRegistry::Status UnitRegistry::open(const QString& url) {
    close();
    Status status;
    RegistryLocation location;
    switch (RegistryLocation::parse(url, location)) {
    case RegistryLocation::Parse::ok:
        break;
    case RegistryLocation::Parse::badUrl:
        status.problem = Problem::badUrl;
        status.detail = url;
        return status;
    case RegistryLocation::Parse::passwordInUrl:
        status.problem = Problem::passwordInUrl;
        return status;
    case RegistryLocation::Parse::noDataFolder:
        status.problem = Problem::noDataFolder;
        return status;
    }
    // Set before anything can fail on the way to the database: text() takes the driver's name from
    // dialect_, and failure() the place from location_.
    location_ = location;
    dialect_.emplace(location.engine);
    status.where = location.describe();
    if (!QSqlDatabase::isDriverAvailable(dialect_->driver())) {
        status.problem = Problem::driverMissing;
        return status;
    }
    if (location.engine == RegistryLocation::Engine::sqlite) {
        // The default registry stands in the program's own data folder; a
        // file named elsewhere keeps its folder as the user made it.
        const bool ours = url.trimmed().isEmpty();
        const QString folder = QFileInfo(location.path).absolutePath();
        // The file is made here, before the driver would create it with ordinary permissions;
        // SQLite takes an empty file as a new database.
        if (!makePrivateFolder(folder, ours) || !makePrivateFile(location.path)) {
            status.problem = Problem::cannotCreate;
            return status;
        }
    }
    status = openConnection();
    if (status.ok()) status = migrate();
    // A connection that could not be migrated is not left open, so once open() has returned,
    // isOpen() also means that the tables are at the current version.
    if (!status.ok()) close();
    return status;
}

UnitRegistry::Status UnitRegistry::openConnection() {
    Status status;
    status.where = location_.describe();
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect_->driver(), connection_);
    if (location_.engine == RegistryLocation::Engine::sqlite) {
        db.setDatabaseName(location_.path);
    } else {
        // No password of ours: libpq finds it in ~/.pgpass or PGPASSFILE.
        db.setDatabaseName(location_.database);
        if (!location_.user.isEmpty()) db.setUserName(location_.user);
        if (!location_.host.isEmpty()) db.setHostName(location_.host);
        if (location_.port > 0) db.setPort(location_.port);
    }
    db.setConnectOptions(dialect_->connectOptions());
    const bool server = location_.engine == RegistryLocation::Engine::postgresql;
    // A server that did not answer a moment ago is not waited for again: the
    // window records each backup and write on its own thread, and would
    // freeze for the whole connect timeout each time.
    if (server && ServerBackoff::refuses(status.where, status.detail)) {
        status.problem = Problem::cannotOpen;
        return status;
    }
    if (!db.open()) {
        status.problem = Problem::cannotOpen;
        status.detail = db.lastError().text();
        if (server) ServerBackoff::failed(status.where, status.detail);
        return status;
    }
    if (server) ServerBackoff::answered(status.where);
    // Run before migrate() begins its transaction, because SQLite ignores a change of foreign key
    // enforcement inside one.
    for (const QString& statement : dialect_->onOpen()) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            status.problem = Problem::cannotOpen;
            status.detail = query.lastError().text();
            return status;
        }
    }
    return status;
}

// Everything from the meta table to the new version number is one transaction, and both engines
// can roll back table changes, so a step that fails leaves the registry at its old version.
// lockSchema() comes before the version is read; otherwise two programs could read the same old
// version and both run the steps.
UnitRegistry::Status UnitRegistry::migrate() {
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    Transaction transaction(*this);
    Status status = transaction.begin();
    if (!status.ok()) return status;
    QSqlQuery query(db);
    if (!query.exec(RegistrySchema::createMeta())) return failure(query.lastError().text());
    if (!dialect_->lockSchema().isEmpty() && !query.exec(dialect_->lockSchema()))
        return failure(query.lastError().text());
    query.prepare(QStringLiteral("SELECT value FROM registry_meta WHERE name = ?"));
    query.addBindValue(schemaKey);
    if (!query.exec()) return failure(query.lastError().text());
    const bool recorded = query.next();
    // A registry without the row is at version 0 and starts with steps[0]; one at version 1 gets
    // steps[1] and steps[2] and ends at 3.
    const int version = recorded ? query.value(0).toInt() : 0;
    // The SELECT has to be finished before the steps run: SQLite will not drop a table while a
    // statement on the connection is still reading.
    query.finish();
    const std::vector<QStringList> steps = RegistrySchema::steps(*dialect_);
    const int current = static_cast<int>(steps.size());
    // Returned without a commit, so the destructor of transaction rolls back and the newer
    // registry stays as it was.
    if (version > current) {
        status.problem = Problem::newerSchema;
        status.version = version;
        return status;
    }
    if (version == current) return transaction.commit();
    for (int step = version; step < current; ++step)
        for (const QString& statement : steps[static_cast<std::size_t>(step)])
            if (!query.exec(statement)) return failure(query.lastError().text());
    // Both statements take the value first and the name second, so the two bindings below serve
    // either.
    query.prepare(recorded
                      ? QStringLiteral("UPDATE registry_meta SET value = ? WHERE name = ?")
                      : QStringLiteral("INSERT INTO registry_meta (value, name) VALUES (?, ?)"));
    query.addBindValue(current);
    query.addBindValue(schemaKey);
    if (!query.exec()) return failure(query.lastError().text());
    return transaction.commit();
}

// -- Transactions and failures --

UnitRegistry::Status UnitRegistry::failure(const QString& message) {
    // Builds the Status for a failed statement and ends the open transaction. The caller has to
    // return it and not go on writing, for later statements would run outside a transaction.
    Status status;
    status.where = location_.describe();
    status.detail = message;
    status.problem = Problem::failed;
    if (!isOpen()) {
        status.problem = Problem::connectionLost;
        return status;
    }
    // Comes before the probe: PostgreSQL refuses further queries in a transaction that has failed,
    // and SELECT 1 would then report a lost connection where only one statement was wrong.
    rollback();
    // A server that went away fails every statement, this one too.
    if (location_.engine == RegistryLocation::Engine::postgresql) {
        QSqlQuery probe(QSqlDatabase::database(connection_, false));
        if (!probe.exec(QStringLiteral("SELECT 1"))) status.problem = Problem::connectionLost;
    }
    return status;
}

UnitRegistry::Status UnitRegistry::begin() {
    Status status;
    status.where = location_.describe();
    if (!isOpen()) {
        status.problem = Problem::cannotOpen;
        return status;
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(dialect_->beginWrite())) return failure(query.lastError().text());
    inTransaction_ = true;
    return status;
}

UnitRegistry::Status UnitRegistry::commit() {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(QStringLiteral("COMMIT"))) return failure(query.lastError().text());
    // Cleared only after COMMIT succeeded; until then failure() needs it set in order to roll
    // back.
    inTransaction_ = false;
    return {};
}

void UnitRegistry::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.exec(QStringLiteral("ROLLBACK"));
}

UnitRegistry::Status UnitRegistry::select(QSqlQuery& query, const QString& statement,
                                          const QVariantList& values) {
    if (!isOpen()) {
        Status status;
        status.where = location_.describe();
        status.problem = Problem::cannotOpen;
        return status;
    }
    // Set before exec() so that Qt need not keep the rows already read; callers can only step
    // forward with next().
    query.setForwardOnly(true);
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) return failure(query.lastError().text());
    return {};
}

// -- Units --

UnitRegistry::Status UnitRegistry::checkUnique(const Unit& unit) {
    // Has to run inside a write transaction begun by the caller, since the lock and the answer
    // hold only until that ends. Retired units are left out, so their names and IMEIs can be given
    // again. unit.id keeps a unit from clashing with itself on an update.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (const QString lock = dialect_->lockUnitNames(); !lock.isEmpty() && !query.exec(lock))
        return failure(query.lastError().text());
    query.prepare(QStringLiteral("SELECT name, imei FROM units WHERE retired_at IS NULL AND "
                                 "id <> ? AND (name = ? OR imei = ?)"));
    query.addBindValue(unit.id);
    query.addBindValue(unit.name);
    query.addBindValue(textOrNull(unit.imei));
    if (!query.exec()) return failure(query.lastError().text());
    Status status;
    while (query.next()) {
        if (query.value(0).toString() == unit.name) {
            status.problem = Problem::unitExists;
            status.detail = unit.name;
            return status;
        }
        // An IMEI clash is noted but the loop goes on: if a row with the same name follows,
        // unitExists is returned instead.
        status.problem = Problem::imeiTaken;
        status.detail = unit.imei + QLatin1Char('\n') + query.value(0).toString();
    }
    return status;
}

UnitRegistry::Status UnitRegistry::addUnit(Unit& unit) {
    Transaction transaction(*this);
    Status status = transaction.begin();
    if (!status.ok()) return status;
    // A new unit has no key yet, and 0 makes checkUnique() compare it with the other units. If the
    // call fails, the caller's unit keeps 0, as the new key is assigned only after the commit.
    unit.id = 0;
    status = checkUnique(unit);
    if (!status.ok()) return status;
    if (!unit.added.isValid()) unit.added = QDateTime::currentDateTimeUtc();
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral(
        "INSERT INTO units (name, place, notes, imei, edition, relay_user, relay_server, "
        "port_link, search_text, added_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    // The order is that of the column list above. Plain texts go through textValue() because their
    // columns are NOT NULL and a null QString would be refused.
    for (const QVariant& value :
         {textValue(unit.name), textValue(unit.place), textValue(unit.notes), textOrNull(unit.imei),
          QVariant(editionKey(unit.edition)), textValue(unit.relayUserId),
          textValue(unit.relayServer), textValue(unit.portLink), QVariant(searchTextOf(unit)),
          QVariant(unit.added.toMSecsSinceEpoch())})
        query.addBindValue(value);
    if (!query.exec() || !query.next()) return failure(query.lastError().text());
    const qint64 id = query.value(0).toLongLong();
    // Finished before COMMIT, which SQLite refuses while a writing statement, here the INSERT with
    // its returned row, is still open.
    query.finish();
    status = transaction.commit();
    if (status.ok()) unit.id = id;
    return status;
}

UnitRegistry::Status UnitRegistry::updateUnit(const Unit& unit) {
    // Replaces all the fields listed below at once, so a caller has to change a unit it has read,
    // as unitForRecord() does, and not fill in a single field of an empty one.
    Transaction transaction(*this);
    Status status = transaction.begin();
    if (!status.ok()) return status;
    status = checkUnique(unit);
    if (!status.ok()) return status;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral(
        "UPDATE units SET name = ?, place = ?, notes = ?, imei = ?, edition = ?, relay_user = ?, "
        "relay_server = ?, port_link = ?, search_text = ? WHERE id = ? AND retired_at IS NULL"));
    for (const QVariant& value :
         {textValue(unit.name), textValue(unit.place), textValue(unit.notes), textOrNull(unit.imei),
          QVariant(editionKey(unit.edition)), textValue(unit.relayUserId),
          textValue(unit.relayServer), textValue(unit.portLink), QVariant(searchTextOf(unit)),
          QVariant(unit.id)})
        query.addBindValue(value);
    if (!query.exec()) return failure(query.lastError().text());
    // No row means an unknown key or a unit retired since it was read; the return without a commit
    // rolls back.
    if (query.numRowsAffected() != 1) {
        status.problem = Problem::unitUnknown;
        status.detail = unit.name;
        return status;
    }
    return transaction.commit();
}

UnitRegistry::Status UnitRegistry::removeUnit(const QString& name) {
    Transaction transaction(*this);
    Status status = transaction.begin();
    if (!status.ok()) return status;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // The row stays, with the time in retired_at, because backups and the journal refer to it.
    // Queries that ask for retired_at IS NULL no longer see it, so a second removal of the same
    // name answers unitUnknown.
    query.prepare(
        QStringLiteral("UPDATE units SET retired_at = ? WHERE name = ? AND retired_at IS NULL"));
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    query.addBindValue(name);
    if (!query.exec()) return failure(query.lastError().text());
    if (query.numRowsAffected() < 1) {
        status.problem = Problem::unitUnknown;
        status.detail = name;
        return status;
    }
    return transaction.commit();
}

UnitRegistry::Status UnitRegistry::setMatched(qint64 unitId, bool matched, const QDateTime& seen) {
    Transaction transaction(*this);
    Status status = transaction.begin();
    if (!status.ok()) return status;
    // Two windows may look at one unit: the later sight stays, whichever is stored last.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("UPDATE units SET matched = ?, matched_at = ? WHERE id = ? AND "
                                 "(matched_at IS NULL OR matched_at <= ?)"));
    const qint64 at = seen.toMSecsSinceEpoch();
    for (const QVariant& value :
         {QVariant(matched ? 1 : 0), QVariant(at), QVariant(unitId), QVariant(at)})
        query.addBindValue(value);
    // The affected rows are not checked: a sight older than the stored one changes nothing and
    // still succeeds, and so does an unknown unitId. With equal times the call stored last wins.
    if (!query.exec()) return failure(query.lastError().text());
    return transaction.commit();
}

// Serves the searches as well as the lookups by name and IMEI. where goes into the statement as
// text, so user input belongs in values and not in where. Without summaries the units go to list;
// with it, list stays empty and summaries takes the rows.
UnitRegistry::Status UnitRegistry::units(const QString& where, const QVariantList& values,
                                         std::vector<Unit>& list,
                                         std::vector<UnitSummary>* summaries) {
    list.clear();
    if (summaries != nullptr) summaries->clear();
    // The time of the last backup (kept per unit) and of the last write (by
    // the journal's index), only where they are asked for.
    const QString times =
        summaries == nullptr
            ? QString()
            : QStringLiteral(", (SELECT made_at FROM latest_backups WHERE "
                             "latest_backups.unit_id = units.id), (SELECT MAX(written_at) FROM "
                             "journal WHERE journal.unit_id = units.id), units.matched, "
                             "units.matched_at");
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // where stands in brackets because searchOf() may give an OR, which would otherwise let
    // retired units through.
    const Status status = select(query,
                                 QStringLiteral("SELECT %1%2 FROM units WHERE retired_at IS NULL "
                                                "AND (%3) ORDER BY name, id")
                                     .arg(unitColumns, times, where),
                                 values);
    if (!status.ok()) return status;
    while (query.next()) {
        if (summaries == nullptr) {
            list.push_back(unitFrom(query));
            continue;
        }
        // The extra columns follow the ten of unitColumns: 10 is the last backup, 11 the last
        // write, 12 matched and 13 matched_at. A unit without backups or journal rows yields NULL
        // there, and so an invalid time.
        UnitSummary summary{unitFrom(query), timeOf(query.value(unitColumnCount)),
                            timeOf(query.value(unitColumnCount + 1)), std::nullopt, QDateTime()};
        const QVariant matched = query.value(unitColumnCount + 2);
        // NULL leaves matched without a value, which means not known; 0 says that the unit was
        // seen and differed.
        if (!matched.isNull()) summary.matched = matched.toInt() != 0;
        summary.matchedAt = timeOf(query.value(unitColumnCount + 3));
        summaries->push_back(std::move(summary));
    }
    return status;
}

UnitRegistry::Status UnitRegistry::unitByName(const QString& name, std::optional<Unit>& unit) {
    std::vector<Unit> list;
    const Status status = units(QStringLiteral("name = ?"), {name}, list);
    unit.reset();
    if (status.ok() && !list.empty()) unit = list.front();
    return status;
}

UnitRegistry::Status UnitRegistry::unitByImei(const QString& imei, std::optional<Unit>& unit) {
    std::vector<Unit> list;
    unit.reset();
    // An empty IMEI answers ok with no unit, without a query and so even with no connection.
    if (imei.isEmpty()) return {};
    const Status status = units(QStringLiteral("imei = ?"), {imei}, list);
    if (status.ok() && !list.empty()) unit = list.front();
    return status;
}

UnitRegistry::Status UnitRegistry::unitForRecord(const QString& imei, const QString& named,
                                                 std::optional<Unit>& unit) {
    // The IMEI decides first. If no unit has it, the named one is taken, but only when that one
    // has no IMEI yet, and it is then given this one. A named unit with another IMEI is left
    // alone: unit stays empty and the status is ok.
    Status status = unitByImei(imei, unit);
    if (!status.ok() || unit || imei.isEmpty() || named.isEmpty()) return status;
    std::optional<Unit> byName;
    status = unitByName(named, byName);
    if (!status.ok() || !byName || !byName->imei.isEmpty()) return status;
    byName->imei = imei;
    // updateUnit() checks again in its own transaction, so if another unit got the IMEI meanwhile
    // this fails with imeiTaken and unit stays empty.
    status = updateUnit(*byName);
    if (status.ok()) unit = byName;
    return status;
}

void UnitRegistry::searchOf(const QString& text, QString& where, QVariantList& values) {
    const QString trimmed = text.trimmed();
    values.clear();
    // Blank text finds every unit that is not retired: 1 = 1 fills the place of a condition in
    // units().
    if (trimmed.isEmpty()) {
        where = QStringLiteral("1 = 1");
        return;
    }
    where = QStringLiteral("search_text LIKE ? ESCAPE '\\'");
    values << QLatin1Char('%') + likeEscaped(trimmed.toLower()) + QLatin1Char('%');
    // Stored tails run backwards, so the digits asked for are turned round too: 777 123 gives
    // 321777, which stands within 654321777024, the tail of +420777123456. A text such as Hall 105
    // looks for 501 among the tails as well; with one or two digits only the text is searched.
    const QString tail = tailOf(trimmed);
    if (tail.size() < 3) return;
    where += QStringLiteral(" OR EXISTS (SELECT 1 FROM numbers WHERE numbers.unit_id = units.id "
                            "AND numbers.tail LIKE ?)");
    values << QLatin1Char('%') + tail + QLatin1Char('%');
}

UnitRegistry::Status UnitRegistry::findUnits(const QString& text, std::vector<Unit>& list) {
    QString where;
    QVariantList values;
    searchOf(text, where, values);
    return units(where, values, list);
}

UnitRegistry::Status UnitRegistry::findUnitSummaries(const QString& text,
                                                     std::vector<UnitSummary>& list) {
    QString where;
    QVariantList values;
    searchOf(text, where, values);
    std::vector<Unit> none;
    return units(where, values, none, &list);
}

// -- Backups --

UnitRegistry::Status UnitRegistry::storeBlock(const QByteArray& bytes, QString& hash) {
    // hash is set before the database is asked, and a block already stored costs no compression.
    // The caller has to hold a transaction, so that a block does not stay behind when the image or
    // backup meant to use it fails.
    hash = hashOf(bytes);
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("SELECT 1 FROM blocks WHERE hash = ?"));
    query.addBindValue(hash);
    if (!query.exec()) return failure(query.lastError().text());
    if (query.next()) return {};
    query.finish();
    // Another process may store the same block meanwhile: the first one stays.
    query.prepare(QStringLiteral(
        "INSERT INTO blocks (hash, size, packed) VALUES (?, ?, ?) ON CONFLICT DO NOTHING"));
    query.addBindValue(hash);
    query.addBindValue(static_cast<int>(bytes.size()));
    query.addBindValue(qCompress(bytes, 9));
    if (!query.exec()) return failure(query.lastError().text());
    return {};
}

UnitRegistry::Status UnitRegistry::storeImage(const SettingsImage& image, const Edition& edition,
                                              qint64& imageId) {
    QStringList hashes;
    // The blocks go in before the image row, which refers to them by hash. The hashes are bound by
    // position to configuration, number_list, server and week_program, so UnitBlocks::order has to
    // keep that order; backupImage() counts on it too.
    for (UnitBlocks::Block block : UnitBlocks::order) {
        QString hash;
        const Status status = storeBlock(blockBytes(image, block), hash);
        if (!status.ok()) return status;
        hashes << hash;
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    const auto bindImage = [&] {
        query.addBindValue(editionKey(edition.language));
        for (const QString& hash : hashes)
            query.addBindValue(hash);
    };
    // An insert that returns no row met an image stored by another client, and the look-up of the
    // second round can then find it. If that round yields nothing either, the call gives up with a
    // failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        query.prepare(QStringLiteral(
            "SELECT id FROM images WHERE edition = ? AND configuration = ? AND number_list = ? "
            "AND server = ? AND week_program = ?"));
        bindImage();
        if (!query.exec()) return failure(query.lastError().text());
        if (query.next()) {
            imageId = query.value(0).toLongLong();
            return {};
        }
        query.finish();
        query.prepare(QStringLiteral(
            "INSERT INTO images (edition, configuration, number_list, server, week_program) "
            "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING id"));
        bindImage();
        if (!query.exec()) return failure(query.lastError().text());
        if (query.next()) {
            imageId = query.value(0).toLongLong();
            return {};
        }
        // Stored by another process in between: look it up again.
    }
    return failure(QStringLiteral("image"));
}

UnitRegistry::Status UnitRegistry::reindexNumbers(qint64 unitId, qint64 backupId, qint64 made,
                                                  const SettingsImage& image,
                                                  const Edition& edition) {
    // Runs after recordBackupIn() has brought latest_backups up to date, in the same transaction;
    // without a row there for the unit it fails. The whole number list block is compared by its
    // hash.
    const QString numbersHash = hashOf(blockBytes(image, UnitBlocks::Block::numberList));
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // An older backup recorded late (taken in from the folder) does not
    // replace what a newer one says.
    query.prepare(QStringLiteral("SELECT backup_id FROM latest_backups WHERE unit_id = ?"));
    query.addBindValue(unitId);
    if (!query.exec() || !query.next()) return failure(query.lastError().text());
    // With a backup of time 300 recorded, one of time 100 taken in later is not the latest, and
    // the numbers stay those of 300.
    if (query.value(0).toLongLong() != backupId) return {};
    query.finish();
    query.prepare(QStringLiteral("SELECT index_numbers FROM units WHERE id = ?"));
    query.addBindValue(unitId);
    if (!query.exec()) return failure(query.lastError().text());
    if (!query.next()) {
        Status status;
        status.problem = Problem::unitUnknown;
        status.detail = QString::number(unitId);
        return status;
    }
    // An index never built holds NULL, read as an empty string, which no hash equals. When the
    // hashes agree, index_backup and index_made stay as they are too, and so name the backup from
    // which the numbers were last rebuilt, not necessarily the newest.
    const QString indexedNumbers = query.value(0).toString();
    query.finish();
    // A backup that found the numbers as they were changes nothing here: the
    // unit's row is not rewritten each night.
    if (indexedNumbers == numbersHash) return {};
    // Slots emptied since have to go, and as (unit_id, slot) is the primary key, inserting over
    // the old rows would clash.
    query.prepare(QStringLiteral("DELETE FROM numbers WHERE unit_id = ?"));
    query.addBindValue(unitId);
    if (!query.exec()) return failure(query.lastError().text());
    query.prepare(QStringLiteral(
        "INSERT INTO numbers (unit_id, slot, number, tail, flags) VALUES (?, ?, ?, ?, ?)"));
    // One prepared statement serves the whole loop: after exec(), addBindValue() starts again at
    // the first mark. Empty slots are skipped without closing the gap, so slot remains the
    // position in the unit's list.
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        const QString number = image.numberList.number(slot, edition.codePage);
        if (number.isEmpty()) continue;
        query.addBindValue(unitId);
        query.addBindValue(static_cast<int>(slot));
        query.addBindValue(number);
        query.addBindValue(textValue(tailOf(number)));
        query.addBindValue(static_cast<int>(image.numberList.flags(slot)));
        if (!query.exec()) return failure(query.lastError().text());
    }
    // Written in the same transaction as the rows, so the hash cannot claim numbers that were not
    // stored.
    query.prepare(QStringLiteral(
        "UPDATE units SET index_backup = ?, index_made = ?, index_numbers = ? WHERE id = ?"));
    query.addBindValue(backupId);
    query.addBindValue(made);
    query.addBindValue(numbersHash);
    query.addBindValue(unitId);
    if (!query.exec()) return failure(query.lastError().text());
    return {};
}

UnitRegistry::Status UnitRegistry::recordBackup(qint64 unitId, const SettingsImage& image,
                                                const Edition& edition, BackupReason reason,
                                                const QDateTime& made, const QString& takenBy,
                                                qint64* backupId, const QString& file) {
    Transaction transaction(*this);
    Status status = transaction.begin();
    if (!status.ok()) return status;
    qint64 id = 0;
    status = recordBackupIn(unitId, image, edition, reason, made, takenBy, id);
    if (!status.ok()) return status;
    if (!file.isEmpty()) {
        // Its file in the backups folder is this backup: never taken in again.
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        query.prepare(QStringLiteral("INSERT INTO imported_files (name, backup_id) VALUES (?, ?) "
                                     "ON CONFLICT DO NOTHING"));
        // Only the file's name is kept, as importBackups() looks it up, so the folder may move
        // without its files being taken in again.
        query.addBindValue(QFileInfo(file).fileName());
        query.addBindValue(id);
        if (!query.exec()) return failure(query.lastError().text());
    }
    status = transaction.commit();
    if (status.ok() && backupId != nullptr) *backupId = id;
    return status;
}

UnitRegistry::Status UnitRegistry::storeTaker(const QString& person, BackupReason reason,
                                              qint64& takerId) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // Looked up first: an insert that finds the pair would use up a key.
    // Another client may add the same pair between the two: it is read again.
    const QString lookUp = QStringLiteral("SELECT id FROM takers WHERE person = ? AND reason = ?");
    const QString add = QStringLiteral(
        "INSERT INTO takers (person, reason) VALUES (?, ?) ON CONFLICT DO NOTHING RETURNING id");
    // A known pair is found by the first statement, a new one is added by the second, and the
    // third runs only when the insert met a row added in between. The same two values fit all
    // three.
    for (const QString& statement : {lookUp, add, lookUp}) {
        query.prepare(statement);
        query.addBindValue(textValue(person));
        // The reason is stored as its number, which backups() casts back, so the values of
        // BackupReason must not be renumbered.
        query.addBindValue(static_cast<int>(reason));
        if (!query.exec()) return failure(query.lastError().text());
        if (query.next()) {
            takerId = query.value(0).toLongLong();
            return {};
        }
        query.finish();
    }
    return failure(QStringLiteral("takers: %1").arg(person));
}

UnitRegistry::Status UnitRegistry::recordBackupIn(qint64 unitId, const SettingsImage& image,
                                                  const Edition& edition, BackupReason reason,
                                                  const QDateTime& made, const QString& takenBy,
                                                  qint64& backupId) {
    // Works within the caller's transaction, so that recordBackup() and importBackups() can commit
    // a file's name together with the backup. Image and taker come first, because the backups row
    // refers to both by key. A backup with unchanged settings adds a backups row but no blocks and
    // no image.
    qint64 imageId = 0;
    Status status = storeImage(image, edition, imageId);
    if (!status.ok()) return status;
    qint64 takerId = 0;
    status = storeTaker(takenBy, reason, takerId);
    if (!status.ok()) return status;
    const qint64 madeMs = made.toMSecsSinceEpoch();
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("INSERT INTO backups (made_at, unit_id, image_id, taker_id) "
                                 "VALUES (?, ?, ?, ?) RETURNING id"));
    query.addBindValue(madeMs);
    query.addBindValue(unitId);
    query.addBindValue(imageId);
    query.addBindValue(takerId);
    if (!query.exec() || !query.next()) return failure(query.lastError().text());
    backupId = query.value(0).toLongLong();
    query.finish();
    // The newest backup of the unit: of two at the same time the later one.
    query.prepare(QStringLiteral(
        "INSERT INTO latest_backups (unit_id, made_at, backup_id) VALUES (?, ?, ?) "
        "ON CONFLICT (unit_id) DO UPDATE SET made_at = excluded.made_at, "
        "backup_id = excluded.backup_id WHERE excluded.made_at > latest_backups.made_at OR "
        "(excluded.made_at = latest_backups.made_at AND "
        "excluded.backup_id > latest_backups.backup_id)"));
    // With time 300 and key 7 stored, a backup of time 200 and key 8 is ignored, while one of time
    // 300 and key 8 takes its place.
    query.addBindValue(unitId);
    query.addBindValue(madeMs);
    query.addBindValue(backupId);
    if (!query.exec()) return failure(query.lastError().text());
    return reindexNumbers(unitId, backupId, madeMs, image, edition);
}

UnitRegistry::Status UnitRegistry::backups(qint64 unitId, std::vector<Backup>& list) {
    list.clear();
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // A backups row holds mostly keys, so reason and person come from takers and the edition from
    // images. The sort follows the rule of latest_backups, later time first and of equal times the
    // higher key, so latestBackup() can take the front of this list.
    const Status status = select(
        query,
        QStringLiteral(
            "SELECT backups.id, backups.made_at, takers.reason, takers.person, images.edition "
            "FROM backups JOIN images ON images.id = backups.image_id "
            "JOIN takers ON takers.id = backups.taker_id WHERE backups.unit_id = ? "
            "ORDER BY backups.made_at DESC, backups.id DESC"),
        {unitId});
    if (!status.ok()) return status;
    while (query.next()) {
        Backup backup;
        backup.id = query.value(0).toLongLong();
        backup.unitId = unitId;
        backup.made = timeOf(query.value(1));
        backup.reason = static_cast<BackupReason>(query.value(2).toInt());
        backup.takenBy = query.value(3).toString();
        backup.edition = languageOf(query.value(4).toString());
        list.push_back(backup);
    }
    return status;
}

UnitRegistry::Status UnitRegistry::latestBackup(qint64 unitId, std::optional<Backup>& backup) {
    std::vector<Backup> list;
    const Status status = backups(unitId, list);
    backup.reset();
    if (status.ok() && !list.empty()) backup = list.front();
    return status;
}

UnitRegistry::Status UnitRegistry::backupImage(qint64 backupId,
                                               std::optional<SettingsImage>& image) {
    // image is assigned only after the last block has passed its check, so a caller gets either a
    // complete image or none.
    image.reset();
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    Status status = select(
        query,
        QStringLiteral(
            "SELECT images.edition, b1.hash, b1.packed, b2.hash, b2.packed, b3.hash, b3.packed, "
            "b4.hash, b4.packed FROM backups JOIN images ON images.id = backups.image_id "
            "JOIN blocks b1 ON b1.hash = images.configuration "
            "JOIN blocks b2 ON b2.hash = images.number_list "
            "JOIN blocks b3 ON b3.hash = images.server "
            "JOIN blocks b4 ON b4.hash = images.week_program WHERE backups.id = ?"),
        {backupId});
    if (!status.ok()) return status;
    if (!query.next()) {
        status.problem = Problem::backupUnknown;
        status.detail = QString::number(backupId);
        return status;
    }
    SettingsImage read(editionOf(languageOf(query.value(0).toString())));
    // Column 0 is the edition; then come hash and packed bytes in pairs, 1 and 2 for the first
    // block, 3 and 4 for the second.
    int column = 1;
    for (UnitBlocks::Block block : UnitBlocks::order) {
        const QString hash = query.value(column).toString();
        // qUncompress gives an empty array for data it cannot unpack, which the size test below
        // turns into blockDamaged.
        const QByteArray bytes = qUncompress(query.value(column + 1).toByteArray());
        column += 2;
        // A block that no longer is what was stored is never handed out as a backup.
        if (bytes.size() != static_cast<qsizetype>(UnitBlocks::size(read, block)) ||
            hashOf(bytes) != hash) {
            status.problem = Problem::blockDamaged;
            status.detail = QString::number(backupId);
            return status;
        }
        UnitBlocks::take(read, block, reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    image = read;
    return status;
}

// -- The journal --

QString UnitRegistry::blockKey(UnitBlocks::Block block) {
    // These words are stored in the journal joined by commas, so none may contain a comma, and a
    // changed word would no longer match the rows already written.
    switch (block) {
    case UnitBlocks::Block::configuration:
        return QStringLiteral("configuration");
    case UnitBlocks::Block::numberList:
        return QStringLiteral("numbers");
    case UnitBlocks::Block::server:
        return QStringLiteral("server");
    case UnitBlocks::Block::weekProgram:
        return QStringLiteral("week-program");
    }
    return {};
}

QString UnitRegistry::resultKey(UnitWrite::Result result) {
    // Stored as text in journal.result, a VARCHAR(20), so a new key has to fit into 20 characters;
    // the longest here, not-verified, has 12.
    switch (result) {
    case UnitWrite::Result::verified:
        return QStringLiteral("verified");
    case UnitWrite::Result::written:
        return QStringLiteral("written");
    case UnitWrite::Result::unchanged:
        return QStringLiteral("unchanged");
    case UnitWrite::Result::notVerified:
        return QStringLiteral("not-verified");
    case UnitWrite::Result::changed:
        return QStringLiteral("changed");
    case UnitWrite::Result::interrupted:
        return QStringLiteral("interrupted");
    case UnitWrite::Result::refused:
        return QStringLiteral("refused");
    case UnitWrite::Result::failed:
        return QStringLiteral("failed");
    case UnitWrite::Result::busy:
        return QStringLiteral("busy");
    }
    return {};
}

UnitRegistry::JournalEntry UnitRegistry::journalEntryOf(
    qint64 unitId, const UnitWrite::Outcome& outcome, const std::vector<UnitWrite::Block>& blocks,
    const QStringList& changes, const QDateTime& written, const QString& writtenBy) {
    // Only builds the entry and touches no database, so the result can go to appendJournal() or,
    // with the registry out of reach, to PendingJournal::keep().
    JournalEntry entry;
    entry.unitId = unitId;
    entry.written = written;
    entry.writtenBy = writtenBy;
    for (const UnitWrite::Block& block : blocks)
        if (!block.skip) entry.blocks << blockKey(block.block);
    entry.changes = changes;
    entry.result = resultKey(outcome.result);
    entry.verified = outcome.result == UnitWrite::Result::verified;
    entry.interrupted = outcome.result == UnitWrite::Result::interrupted;
    entry.place = outcome.place;
    entry.bytesWritten = outcome.bytesWritten;
    entry.bytesPlanned = outcome.bytesPlanned;
    return entry;
}

UnitRegistry::Status UnitRegistry::appendJournal(JournalEntry& entry) {
    Transaction transaction(*this);
    Status status = transaction.begin();
    if (!status.ok()) return status;
    qint64 id = 0;
    status = insertJournal(entry, id);
    if (!status.ok()) return status;
    status = transaction.commit();
    if (status.ok()) entry.id = id;
    return status;
}

UnitRegistry::Status UnitRegistry::appendJournalOnce(JournalEntry& entry, const QString& key,
                                                     bool& known) {
    known = false;
    Transaction transaction(*this);
    Status status = transaction.begin();
    if (!status.ok()) return status;
    // The kept entries' keys share the table of the files taken in.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // Key and entry are stored in one transaction: either both are there or neither, so a repeated
    // call cannot add the entry twice or lose it.
    query.prepare(QStringLiteral("SELECT 1 FROM imported_files WHERE name = ?"));
    query.addBindValue(key);
    if (!query.exec()) return failure(query.lastError().text());
    known = query.next();
    query.finish();
    if (known) return transaction.commit();
    qint64 id = 0;
    status = insertJournal(entry, id);
    if (!status.ok()) return status;
    // NULL in backup_id marks a key that belongs to no backup. There is no ON CONFLICT here: if
    // another client stored the same key meanwhile, the primary key makes this insert fail, and
    // the journal row is rolled back with it.
    query.prepare(QStringLiteral("INSERT INTO imported_files (name, backup_id) VALUES (?, NULL)"));
    query.addBindValue(key);
    if (!query.exec()) return failure(query.lastError().text());
    status = transaction.commit();
    if (status.ok()) entry.id = id;
    return status;
}

UnitRegistry::Status UnitRegistry::insertJournal(const JournalEntry& entry, qint64& id) {
    // Needs a transaction begun by the caller. Blocks are joined by commas and changes by
    // newlines, and journal() splits them at the same characters, so a single change must not
    // contain a newline.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral(
        "INSERT INTO journal (unit_id, written_at, written_by, blocks, changes, result, verified, "
        "interrupted, place, bytes_written, bytes_planned) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    for (const QVariant& value :
         {QVariant(entry.unitId), QVariant(entry.written.toMSecsSinceEpoch()),
          textValue(entry.writtenBy), textValue(entry.blocks.join(QLatin1Char(','))),
          textValue(entry.changes.join(QLatin1Char('\n'))), textValue(entry.result),
          QVariant(entry.verified ? 1 : 0), QVariant(entry.interrupted ? 1 : 0),
          textValue(entry.place), QVariant(entry.bytesWritten), QVariant(entry.bytesPlanned)})
        query.addBindValue(value);
    if (!query.exec() || !query.next()) return failure(query.lastError().text());
    id = query.value(0).toLongLong();
    query.finish();
    return {};
}

UnitRegistry::Status UnitRegistry::journal(qint64 unitId, std::vector<JournalEntry>& entries) {
    entries.clear();
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // unitId is bound twice: with 0 the second condition holds for every row, and the journal of
    // all units comes back, newest first.
    const Status status = select(
        query,
        QStringLiteral("SELECT id, unit_id, written_at, written_by, blocks, changes, result, "
                       "verified, interrupted, place, bytes_written, bytes_planned FROM journal "
                       "WHERE unit_id = ? OR ? = 0 ORDER BY written_at DESC, id DESC"),
        {unitId, unitId});
    if (!status.ok()) return status;
    while (query.next()) {
        JournalEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.unitId = query.value(1).toLongLong();
        entry.written = timeOf(query.value(2));
        entry.writtenBy = query.value(3).toString();
        const QString blocks = query.value(4).toString();
        // split() of an empty text gives a list with one empty item, so an entry without blocks
        // has to skip it; the same holds for changes.
        if (!blocks.isEmpty()) entry.blocks = blocks.split(QLatin1Char(','));
        const QString changes = query.value(5).toString();
        if (!changes.isEmpty()) entry.changes = changes.split(QLatin1Char('\n'));
        entry.result = query.value(6).toString();
        entry.verified = query.value(7).toInt() != 0;
        entry.interrupted = query.value(8).toInt() != 0;
        entry.place = query.value(9).toString();
        entry.bytesWritten = query.value(10).toLongLong();
        entry.bytesPlanned = query.value(11).toLongLong();
        entries.push_back(entry);
    }
    return status;
}

// -- The number index --

UnitRegistry::Status UnitRegistry::whoHas(const QString& number,
                                          std::vector<NumberHolder>& holders) {
    holders.clear();
    const QString tail = tailOf(number);
    // With no digit there is no last character to raise below, so the search ends here with no
    // holders.
    if (tail.isEmpty()) return {};
    // Stored numbers that end with the one asked: their tails begin with its
    // tail, a range of the index (digits sort by their bytes; ':' follows '9').
    QString after = tail;
    // For 777123456 the tail is 654321777 and the range ends before 654321778, so 654321777024,
    // the tail of +420777123456, lies inside.
    after[after.size() - 1] = QChar(after.back().unicode() + 1);
    QString where = QStringLiteral("(numbers.tail >= ? AND numbers.tail < ?)");
    QVariantList values{tail, after};
    // Stored numbers the one asked ends with: the same number without its
    // country code.
    QStringList shorter;
    // The full length is already in the range above, so only shorter tails are listed. Were
    // tailDigits 9, a search for +420777123456 would add the first 9, 10 and 11 digits of
    // 654321777024; stored numbers with fewer digits than tailDigits are not matched.
    for (int length = tailDigits; length < tail.size(); ++length) {
        shorter << QStringLiteral("?");
        values << tail.left(length);
    }
    if (!shorter.isEmpty())
        where += QStringLiteral(" OR numbers.tail IN (%1)").arg(shorter.join(QLatin1Char(',')));
    // The numbers first, then their units: two lookups by index, whatever
    // the server knows (or does not know yet) of the tables' sizes.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    Status status = select(query,
                           QStringLiteral("SELECT unit_id, slot, number, flags FROM numbers "
                                          "WHERE %1")
                               .arg(where),
                           values);
    if (!status.ok()) return status;
    std::vector<NumberHolder> found;
    QStringList unitMarks;
    QVariantList unitIds;
    while (query.next()) {
        NumberHolder holder;
        holder.unit.id = query.value(0).toLongLong();
        holder.slot = query.value(1).toInt();
        holder.number = query.value(2).toString();
        holder.flags = static_cast<uint8_t>(query.value(3).toInt());
        if (!unitIds.contains(holder.unit.id)) {
            unitIds << holder.unit.id;
            unitMarks << QStringLiteral("?");
        }
        found.push_back(holder);
    }
    query.finish();
    if (found.empty()) return status;
    status = select(query,
                    QStringLiteral("SELECT %1, units.index_backup, units.index_made FROM units "
                                   "WHERE retired_at IS NULL AND id IN (%2)")
                        .arg(unitColumns, unitMarks.join(QLatin1Char(','))),
                    unitIds);
    if (!status.ok()) return status;
    struct Source {
        Unit unit;
        qint64 backupId = 0;
        QDateTime made;
    };
    // Holds the units still in use by key. A number whose unit is not here belongs to a retired
    // one, as removeUnit() leaves its rows in numbers.
    QHash<qint64, Source> sources;
    while (query.next())
        sources.insert(query.value(0).toLongLong(),
                       {unitFrom(query), query.value(unitColumnCount).toLongLong(),
                        timeOf(query.value(unitColumnCount + 1))});
    for (NumberHolder& holder : found) {
        const auto source = sources.constFind(holder.unit.id);
        if (source == sources.constEnd()) continue; // removed
        holder.unit = source->unit;
        // The backup from which reindexNumbers() last rebuilt the numbers, which can be older than
        // the unit's newest.
        holder.backupId = source->backupId;
        holder.backupMade = source->made;
        holders.push_back(holder);
    }
    std::sort(holders.begin(), holders.end(), [](const NumberHolder& a, const NumberHolder& b) {
        return std::tie(a.unit.name, a.unit.id, a.slot) < std::tie(b.unit.name, b.unit.id, b.slot);
    });
    return status;
}

// -- The backups folder --

UnitRegistry::Status UnitRegistry::importBackups(const BackupStore& store, const QString& takenBy,
                                                 ImportResult& result) {
    // Each file taken in has a transaction of its own. An error ends the run, but the files before
    // it stay committed and counted in result, and the next run passes over them as known.
    result = ImportResult{};
    std::vector<BackupStore::Backup> files = store.list();
    // Oldest first, so that each unit's number index ends on its newest.
    std::reverse(files.begin(), files.end());
    for (const BackupStore::Backup& file : files) {
        const QString name = QFileInfo(file.path).fileName();
        if (file.imei.isEmpty()) {
            result.unknownUnit << name;
            continue;
        }
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        // Gives false when the query failed and puts the answer in yes. It is asked twice: first
        // without a transaction, so known files cost neither reading nor a lock, then again under
        // the lock, where the answer holds.
        const auto known = [&](bool& yes) {
            query.prepare(QStringLiteral("SELECT 1 FROM imported_files WHERE name = ?"));
            query.addBindValue(name);
            if (!query.exec()) return false;
            yes = query.next();
            query.finish();
            return true;
        };
        bool taken = false;
        if (!known(taken)) return failure(query.lastError().text());
        if (taken) {
            ++result.known;
            continue;
        }
        // The file's size says its edition.
        const Edition* edition = nullptr;
        std::optional<SettingsImage> image;
        for (const Edition* candidate : {&Edition::czech(), &Edition::english()}) {
            SettingsImage read(*candidate);
            if (read.readFile(file.path) == SettingsImage::ReadResult::read) {
                edition = candidate;
                image = read;
                break;
            }
        }
        if (!image) {
            result.unreadable << name;
            continue;
        }
        Transaction transaction(*this);
        Status status = transaction.begin();
        if (!status.ok()) return status;
        // Another importer of the same folder (a window, units sync) waits
        // here until it has committed, and then finds the file and its unit
        // taken in rather than adding the unit a second time.
        if (const QString lock = dialect_->lockUnitNames(); !lock.isEmpty() && !query.exec(lock))
            return failure(query.lastError().text());
        // Another process may have taken it in since.
        if (!known(taken)) return failure(query.lastError().text());
        // Leaving the loop body without a commit makes the destructor of transaction roll back,
        // which also gives up the lock.
        if (taken) {
            ++result.known;
            continue;
        }
        query.prepare(QStringLiteral("SELECT %1 FROM units WHERE retired_at IS NULL AND imei = ?")
                          .arg(unitColumns));
        query.addBindValue(file.imei);
        if (!query.exec()) return failure(query.lastError().text());
        qint64 unitId = query.next() ? query.value(0).toLongLong() : 0;
        query.finish();
        // A backup recorded as it was made (by the window, or a fleet run) has
        // its file here too: the file names that backup, rather than adding it twice.
        if (unitId != 0) {
            // For a backup recorded earlier this returns the existing key of its image. If the
            // image is new, no backup can have it and the look-up below finds nothing.
            qint64 imageId = 0;
            status = storeImage(*image, *edition, imageId);
            if (!status.ok()) return status;
            // The file's time in milliseconds. The search covers 1000 ms from there: a file of
            // 5000 matches a backup recorded at 5640, but not one at 6000.
            const qint64 second = file.made.toMSecsSinceEpoch();
            // Backups already tied to a file are left out, so two equal files are not tied to the
            // same backup. Rows with a NULL backup_id, which appendJournalOnce() adds, have to be
            // filtered: a NULL in the list would make NOT IN true for no row.
            query.prepare(QStringLiteral(
                "SELECT id FROM backups WHERE unit_id = ? AND image_id = ? AND made_at >= ? AND "
                "made_at < ? AND id NOT IN (SELECT backup_id FROM imported_files WHERE backup_id "
                "IS NOT NULL) ORDER BY id LIMIT 1"));
            query.addBindValue(unitId);
            query.addBindValue(imageId);
            query.addBindValue(second);
            query.addBindValue(second + 1000);
            if (!query.exec()) return failure(query.lastError().text());
            const qint64 recorded = query.next() ? query.value(0).toLongLong() : 0;
            query.finish();
            if (recorded != 0) {
                query.prepare(
                    QStringLiteral("INSERT INTO imported_files (name, backup_id) VALUES (?, ?)"));
                query.addBindValue(name);
                query.addBindValue(recorded);
                if (!query.exec()) return failure(query.lastError().text());
                status = transaction.commit();
                if (!status.ok()) return status;
                ++result.known;
                continue;
            }
        }
        if (unitId == 0) {
            Unit unit;
            unit.name = file.imei;
            unit.imei = file.imei;
            unit.edition = edition->language;
            unit.added = QDateTime::currentDateTimeUtc();
            // The IMEI was just found free, but its text serves as the name as well, and a unit
            // may already have that name; the run then ends with unitExists.
            status = checkUnique(unit);
            if (!status.ok()) return status;
            query.prepare(QStringLiteral(
                "INSERT INTO units (name, place, notes, imei, edition, relay_user, relay_server, "
                "port_link, search_text, added_at) VALUES (?, '', '', ?, ?, '', '', '', ?, ?) "
                "RETURNING id"));
            query.addBindValue(unit.name);
            query.addBindValue(unit.imei);
            query.addBindValue(editionKey(unit.edition));
            query.addBindValue(searchTextOf(unit));
            query.addBindValue(unit.added.toMSecsSinceEpoch());
            if (!query.exec() || !query.next()) return failure(query.lastError().text());
            unitId = query.value(0).toLongLong();
            query.finish();
        }
        qint64 backupId = 0;
        status = recordBackupIn(unitId, *image, *edition, BackupReason::imported, file.made,
                                takenBy, backupId);
        if (!status.ok()) return status;
        // Name and backup are committed together, so an interruption before the commit leaves
        // neither, and the file is taken in next time.
        query.prepare(QStringLiteral("INSERT INTO imported_files (name, backup_id) VALUES (?, ?)"));
        query.addBindValue(name);
        query.addBindValue(backupId);
        if (!query.exec()) return failure(query.lastError().text());
        status = transaction.commit();
        if (!status.ok()) return status;
        ++result.imported;
    }
    return {};
}

QString UnitRegistry::reasonKey(BackupReason reason) {
    // Fixed words, the same in each language; reasonText() gives the translated ones. A number
    // outside the enumeration, which backups() would cast from a row as it is, matches no case and
    // gives an empty string.
    switch (reason) {
    case BackupReason::byHand:
        return QStringLiteral("by-hand");
    case BackupReason::beforeWrite:
        return QStringLiteral("before-write");
    case BackupReason::fleetRun:
        return QStringLiteral("fleet-run");
    case BackupReason::restore:
        return QStringLiteral("restore");
    case BackupReason::imported:
        return QStringLiteral("imported");
    }
    return {};
}

QString UnitRegistry::reasonText(BackupReason reason, const Edition& chosen) {
    switch (reason) {
    case BackupReason::byHand:
        return toolText(chosen, ToolText::unitsReasonByHand);
    case BackupReason::beforeWrite:
        return toolText(chosen, ToolText::unitsReasonBeforeWrite);
    case BackupReason::fleetRun:
        return toolText(chosen, ToolText::unitsReasonFleetRun);
    case BackupReason::restore:
        return toolText(chosen, ToolText::unitsReasonRestore);
    case BackupReason::imported:
        return toolText(chosen, ToolText::unitsReasonImported);
    }
    return {};
}

QString UnitRegistry::currentUser() {
    // The name is sought in USER, then in the password database; at last the numeric id stands in,
    // so the part before @ is not left empty.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::geteuid()))
            user = QString::fromLocal8Bit(entry->pw_name);
    }
    if (user.isEmpty()) user = QString::number(::geteuid());
    return user + QLatin1Char('@') + QSysInfo::machineHostName();
}
