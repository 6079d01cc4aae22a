// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/BackupStore.h"
#include "device/SettingsImage.h"
#include "device/UnitWrite.h"
#include "registry/RegistryLocation.h"
#include "registry/SqlDialect.h"
#include "texts/Edition.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <vector>

// The fleet in one place: units, their immutable backups, the append-only
// journal of writes, and an index of the numbers each unit's latest backup
// authorises. SQLite in the data folder by default (WAL, a busy timeout, the
// file 0600 in a 0700 folder), or a PostgreSQL server for a team. Every
// operation is one short transaction: two windows and a fleet run on one
// registry lose nothing, and a failure leaves nothing half-stored.
//
// One object per thread (a Qt SQL connection belongs to the thread that opened
// it). Failures come back as a Status, never as an exception; its text says
// what happened in the edition's language.
class UnitRegistry {
  public:
    enum class Problem {
        none,
        noDataFolder,
        cannotCreate,
        driverMissing,
        badUrl,
        passwordInUrl,
        cannotOpen,
        newerSchema,
        failed,
        connectionLost,
        unitExists,
        unitUnknown,
        imeiTaken,
        blockDamaged,
        backupUnknown,
    };
    struct Status {
        Problem problem = Problem::none;
        QString detail;  // the database's message, a name, a path
        QString where;   // the registry (RegistryLocation::describe)
        int version = 0; // newerSchema: the registry's version
        bool ok() const { return problem == Problem::none; }
    };
    QString text(const Status& status, const Edition& chosen) const;

    struct Unit {
        qint64 id = 0;
        QString name;
        QString place; // customer or place
        QString notes;
        QString imei; // empty when not known
        Edition::Language edition = Edition::Language::czech;
        QString relayUserId;
        QString relayServer;
        QString portLink; // the serial port's by-id link, when it came over serial
        QDateTime added;
    };

    // imported: taken in from the backups folder, where the reason was not kept.
    // A unit as the list of units shows it.
    struct UnitSummary {
        Unit unit;
        QDateTime lastBackup; // invalid when there is none
        QDateTime lastWrite;  // the journal's newest entry; invalid when there is none
        // Whether the unit held its latest backup when last seen whole; not
        // known when it was never compared. matchedAt: when it was seen.
        std::optional<bool> matched;
        QDateTime matchedAt;
    };

    enum class BackupReason {
        byHand = 1,
        beforeWrite = 2,
        fleetRun = 3,
        restore = 4,
        imported = 5
    };
    struct Backup {
        qint64 id = 0;
        qint64 unitId = 0;
        QDateTime made;
        BackupReason reason = BackupReason::byHand;
        QString takenBy; // user@host
        Edition::Language edition = Edition::Language::czech;
    };

    struct JournalEntry {
        qint64 id = 0;
        qint64 unitId = 0;
        QDateTime written;
        QString writtenBy;   // user@host
        QStringList blocks;  // blockKey of each block written
        QStringList changes; // UnitComparison's lines: what the write changed
        QString result;      // resultKey of the outcome
        bool verified = false;
        bool interrupted = false;
        QString place; // the field or slot that differs, when one does
        qint64 bytesWritten = 0;
        qint64 bytesPlanned = 0;
    };

    // A slot of a unit's latest backup that holds a number.
    struct NumberHolder {
        Unit unit;
        int slot = 0; // 0 to 2047, as the number list counts (the page shows slot + 1)
        QString number;
        uint8_t flags = 0; // NumberFlag bits
        // The backup in which the unit's number list got what it holds now;
        // the unit's later backups (its nightly ones) found the same list.
        qint64 backupId = 0;
        QDateTime backupMade;
    };

    struct ImportResult {
        int imported = 0;
        int known = 0;           // taken in before, or recorded when it was made
        QStringList unreadable;  // files that are no settings file of either edition
        QStringList unknownUnit; // backups of a unit whose IMEI was not known
    };

    UnitRegistry();
    ~UnitRegistry();
    UnitRegistry(const UnitRegistry&) = delete;
    UnitRegistry& operator=(const UnitRegistry&) = delete;

    // Opens the registry at url (see RegistryLocation; empty: the embedded
    // default), creating it on first use and bringing its schema forward.
    Status open(const QString& url);
    bool isOpen() const;
    // False only for the embedded registry before its first use. It is made
    // when the units window or the command line first uses it, not by a
    // backup or a write: until then it knows no unit to record them under.
    static bool madeAt(const QString& url);
    void close();
    const RegistryLocation& location() const { return location_; }
    // The schema version this program writes.
    int schemaVersion() const;

    // -- Units --
    // Adds the unit; its id is set. A name or IMEI that a unit already has is refused.
    Status addUnit(Unit& unit);
    // Changes everything but the id (same checks as addUnit).
    Status updateUnit(const Unit& unit);
    // The unit leaves the lists; its backups and journal stay.
    Status removeUnit(const QString& name);
    Status unitByName(const QString& name, std::optional<Unit>& unit);
    Status unitByImei(const QString& imei, std::optional<Unit>& unit);
    // Opens the registry at url and finds the unit a backup or a write of
    // imei is recorded under (unitForRecord). None, and no failure, when
    // there is nothing to record under: no IMEI, or no embedded registry made yet.
    Status openForRecord(const QString& url, const QString& imei, const QString& named,
                         std::optional<Unit>& unit);
    // The unit a backup or a write of the unit with imei goes under: the unit
    // of that IMEI; else, for a run over the registry's own units, the unit
    // named when it has no IMEI yet, which is given this one (a unit added
    // from a units list learns its IMEI at its first run).
    Status unitForRecord(const QString& imei, const QString& named, std::optional<Unit>& unit);
    // Units whose name, place or IMEI contains text (any case), or whose
    // latest backup holds a number containing text's digits (three or more);
    // all units for an empty text. By name.
    Status findUnits(const QString& text, std::vector<Unit>& units);
    // The same units with the times of their last backup and last write.
    Status findUnitSummaries(const QString& text, std::vector<UnitSummary>& summaries);

    // Whether the unit held its latest backup when it was seen at seen. An
    // older observation than the one recorded changes nothing.
    Status setMatched(qint64 unitId, bool matched, const QDateTime& seen);

    // -- Backups --
    // Records a backup of the unit; the blocks are stored once however many
    // backups hold them. A backup newer than the unit's latest one becomes
    // what the number index holds. file: the backup's file in the backups
    // folder, if it has one, which importBackups then passes by.
    Status recordBackup(qint64 unitId, const SettingsImage& image, const Edition& edition,
                        BackupReason reason, const QDateTime& made, const QString& takenBy,
                        qint64* backupId = nullptr, const QString& file = QString());
    // The unit's backups, newest first.
    Status backups(qint64 unitId, std::vector<Backup>& list);
    Status latestBackup(qint64 unitId, std::optional<Backup>& backup);
    // The backup's blocks; refused when a stored block no longer matches its hash.
    Status backupImage(qint64 backupId, std::optional<SettingsImage>& image);

    // -- The journal --
    // Appends the entry; its id is set.
    Status appendJournal(JournalEntry& entry);
    // The same for an entry kept under key while the registry was away:
    // appended once however often it is offered (known: it was before).
    Status appendJournalOnce(JournalEntry& entry, const QString& key, bool& known);
    // The unit's entries (every unit's for 0), newest first.
    Status journal(qint64 unitId, std::vector<JournalEntry>& entries);
    // An entry from a write's outcome: the blocks it wrote, how it ended.
    static JournalEntry journalEntryOf(qint64 unitId, const UnitWrite::Outcome& outcome,
                                       const std::vector<UnitWrite::Block>& blocks,
                                       const QStringList& changes, const QDateTime& written,
                                       const QString& writtenBy);

    // -- The number index --
    // The units whose latest backup holds number, with slot and flags: one
    // row per slot, by unit name and slot. A
    // stored number matches when its digits end with number's digits, or
    // number's end with its own and it has at least tailDigits of them (the
    // same number without or with the country code). By unit name, slot.
    Status whoHas(const QString& number, std::vector<NumberHolder>& holders);
    static constexpr int tailDigits = 9;

    // -- The backups folder --
    // Takes in each backup file of the store that was not taken in before,
    // matched to its unit by IMEI (a unit named by its IMEI is added when
    // there is none). Each file counts once, however often this runs.
    Status importBackups(const BackupStore& store, const QString& takenBy, ImportResult& result);

    // user@host of this process, for takenBy and writtenBy.
    static QString currentUser();
    static QString blockKey(UnitBlocks::Block block);
    static QString resultKey(UnitWrite::Result result);
    // The reason as scripts read it ("before-write"), and in the edition's words.
    static QString reasonKey(BackupReason reason);
    static QString reasonText(BackupReason reason, const Edition& chosen);

  private:
    struct Transaction;
    Status openConnection();
    Status migrate();
    Status failure(const QString& message);
    Status begin();
    Status commit();
    void rollback();
    // Runs a statement that reads, with its values; the query holds its rows.
    Status select(QSqlQuery& query, const QString& statement, const QVariantList& values);
    Status recordBackupIn(qint64 unitId, const SettingsImage& image, const Edition& edition,
                          BackupReason reason, const QDateTime& made, const QString& takenBy,
                          qint64& backupId);
    Status storeBlock(const QByteArray& bytes, QString& hash);
    Status insertJournal(const JournalEntry& entry, qint64& id);
    Status storeImage(const SettingsImage& image, const Edition& edition, qint64& imageId);
    // The key of who took a backup and why, added when it is new.
    Status storeTaker(const QString& person, BackupReason reason, qint64& takerId);
    Status reindexNumbers(qint64 unitId, qint64 backupId, qint64 made, const SettingsImage& image,
                          const Edition& edition);
    // Inside a write transaction: the names and IMEIs of the active units are
    // locked against other clients until it ends, then compared with unit's.
    Status checkUnique(const Unit& unit);
    Status units(const QString& where, const QVariantList& values, std::vector<Unit>& list,
                 std::vector<UnitSummary>* summaries = nullptr);
    // What findUnits looks for: a condition on units and its values.
    static void searchOf(const QString& text, QString& where, QVariantList& values);

    RegistryLocation location_;
    std::optional<SqlDialect> dialect_;
    QString connection_;
    bool inTransaction_ = false;
};
