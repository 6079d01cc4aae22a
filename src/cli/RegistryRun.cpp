// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryRun.h"

#include "CommandRun.h"
#include "ExitCode.h"
#include "FieldTable.h"
#include "UnitList.h"
#include "device/BackupStore.h"
#include "device/NumberListBlock.h"
#include "device/NumberListCsv.h"
#include "platform/Settings.h"
#include "registry/PendingJournal.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>
#include <memory>

namespace {

// The last writes units show lists; journal NAME lists them all.
constexpr std::size_t shownJournalEntries = 10;

// Flushed at once, so that results keep their place among messages on standard error when both go
// to the same terminal or file.
void printOut(const QString& text) {
    std::fputs(qUtf8Printable(text), stdout);
    std::fflush(stdout);
}

// toJson() gives the indented form, which ends with a line break of its own, so none is added.
void printJson(const QJsonObject& object) {
    printOut(QString::fromUtf8(QJsonDocument(object).toJson()));
}

// Local time for people; JSON carries UTC with its zone, for scripts.
QString shownTime(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : QString();
}

// The zone is part of the text: 14:30 in a zone two hours ahead of UTC is written as 12:30:00Z. An
// invalid time, such as that of a unit without a backup, gives an empty string, so the key is
// still there.
QString jsonTime(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

} // namespace

RegistryRun::RegistryRun(const Invocation& invocation)
    : invocation_(invocation), words_(invocation.words()) {}

QString RegistryRun::text(ToolText name) const {
    return toolText(words_, name);
}

// Prints the message and picks the exit code, so a caller only returns the result. A name already
// taken, an unknown unit and an IMEI in use are faults of what the user gave and count as bad
// input; the other problems count as the registry's own. Call it only with a status that is not
// ok, because it gives an error code for any status.
int RegistryRun::failed(const UnitRegistry::Status& status) const {
    printError(registry_.text(status, words_));
    switch (status.problem) {
    case UnitRegistry::Problem::unitExists:
    case UnitRegistry::Problem::unitUnknown:
    case UnitRegistry::Problem::imeiTaken:
        return ExitCode::badInput;
    default:
        return ExitCode::registry;
    }
}

// Opens the registry before it looks at the command, so the handlers can rely on registry_ being
// open, and an unusable registry is reported before an unknown command. Each handler prints its
// own output and returns the exit code of the program's run. A new registry command needs its case
// here, or it ends as a usage error.
int RegistryRun::run() {
    if (const UnitRegistry::Status status = registry_.open(invocation_.registryUrl); !status.ok())
        return failed(status);
    switch (invocation_.command) {
    case Command::unitsList:
        return unitsList();
    case Command::unitsAdd:
        return unitsAdd();
    case Command::unitsImport:
        return unitsImport();
    case Command::unitsShow:
        return unitsShow();
    case Command::unitsRemove:
        return unitsRemove();
    case Command::unitsSync:
        return unitsSync();
    case Command::whoHas:
        return whoHas();
    case Command::journal:
        return journal();
    default:
        break;
    }
    printError(text(ToolText::cliUnknownCommand).arg(commandName(invocation_.command)));
    return ExitCode::usage;
}

// Lets the CSV writer name the flags instead of keeping a second list of names: one slot with
// these flags is written as CSV, and the columns that hold a 1 are the answer. The names therefore
// follow the edition's CSV heads. The result is joined by commas, and empty when no flag column is
// set.
QString RegistryRun::flagNames(uint8_t flags, Edition::Language edition) {
    // The CSV file's own row of the slot: its flag columns are the names.
    static QHash<int, QString> known;
    // The flags fill the low eight bits, and the ninth marks the English edition: flags 0x05 are
    // kept under 0x105 in English and under 0x005 in Czech, so the two sets of names never mix.
    const int key = flags | (edition == Edition::Language::english ? 0x100 : 0);
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    const Edition& chosen =
        edition == Edition::Language::english ? Edition::english() : Edition::czech();
    const auto block = std::make_unique<NumberListBlock>();
    // The number itself does not matter: it fills slot 0, as only used rows are asked for below.
    block->setNumber(0, QStringLiteral("1"), chosen.codePage);
    block->setFlags(0, flags);
    const QStringList lines =
        QString::fromUtf8(NumberListCsv::write(*block, chosen, NumberListCsv::Rows::used))
            .split(QStringLiteral("\r\n"));
    const QStringList columns = NumberListCsv::columns(chosen);
    const QStringList values = lines.value(1).split(u',');
    QStringList names;
    // The first two columns are not flags and are left out; the number 1 set above could otherwise
    // pass for a set flag. Names and values are matched by position, so a row with 1 at positions
    // 2 and 4 gives columns[2] and columns[4].
    for (qsizetype i = 2; i < columns.size(); ++i)
        if (values.value(i) == QLatin1String("1")) names << columns[i];
    const QString text = names.join(u',');
    known.insert(key, text);
    return text;
}

// The keys common to units list and units show; each of them adds its own to the returned object.
// Scripts read these names, so a renamed key changes the output of both commands.
QJsonObject RegistryRun::unitObject(const UnitRegistry::Unit& unit) {
    return {{QStringLiteral("name"), unit.name},
            {QStringLiteral("place"), unit.place},
            {QStringLiteral("notes"), unit.notes},
            {QStringLiteral("imei"), unit.imei},
            {QStringLiteral("edition"), unit.edition == Edition::Language::english
                                            ? QStringLiteral("en")
                                            : QStringLiteral("cz")},
            {QStringLiteral("relayId"), unit.relayUserId},
            {QStringLiteral("relayServer"), unit.relayServer},
            {QStringLiteral("portLink"), unit.portLink},
            {QStringLiteral("added"), jsonTime(unit.added)}};
}

// An entry carries only the unit's id, so the caller hands in the name to show. Used for units
// show and for journal, which keeps their entries alike.
QJsonObject RegistryRun::journalObject(const UnitRegistry::JournalEntry& entry,
                                       const QString& unit) {
    return {{QStringLiteral("unit"), unit},
            {QStringLiteral("time"), jsonTime(entry.written)},
            {QStringLiteral("who"), entry.writtenBy},
            {QStringLiteral("blocks"), QJsonArray::fromStringList(entry.blocks)},
            {QStringLiteral("result"), entry.result},
            {QStringLiteral("verified"), entry.verified},
            {QStringLiteral("interrupted"), entry.interrupted},
            {QStringLiteral("changes"), QJsonArray::fromStringList(entry.changes)},
            {QStringLiteral("bytesWritten"), entry.bytesWritten},
            {QStringLiteral("bytesPlanned"), entry.bytesPlanned}};
}

// Looks up the unit named on the command line. The registry reports a name it does not find as
// success with an empty unit; that is turned into the unknown-unit problem here, so after
// ExitCode::success the caller may use the unit without testing it. On failure the message is
// already printed.
int RegistryRun::namedUnit(std::optional<UnitRegistry::Unit>& unit) {
    UnitRegistry::Status status = registry_.unitByName(invocation_.registryWord, unit);
    if (status.ok() && !unit) {
        status.problem = UnitRegistry::Problem::unitUnknown;
        status.detail = invocation_.registryWord;
    }
    return status.ok() ? ExitCode::success : failed(status);
}

// The word from the command line serves as the filter. JSON is answered first and carries the
// whole record, so the choice of fields and the terse form act on the table only.
int RegistryRun::unitsList() {
    std::vector<UnitRegistry::UnitSummary> units;
    if (const auto status = registry_.findUnitSummaries(invocation_.registryWord, units);
        !status.ok())
        return failed(status);
    if (invocation_.json) {
        QJsonArray list;
        for (const UnitRegistry::UnitSummary& summary : units) {
            QJsonObject unit = unitObject(summary.unit);
            unit.insert(QStringLiteral("lastBackup"), jsonTime(summary.lastBackup));
            unit.insert(QStringLiteral("lastWrite"), jsonTime(summary.lastWrite));
            list.append(unit);
        }
        printJson({{QStringLiteral("units"), list}});
        return ExitCode::success;
    }
    FieldTable table(invocation_.fieldNames());
    for (const UnitRegistry::UnitSummary& summary : units) {
        const UnitRegistry::Unit& unit = summary.unit;
        // The cells are matched to the heads by position, so their order must stay that of
        // fieldNames() for this command; a field added in one place has to be added in the other.
        table.add({unit.name, unit.place, unit.imei, unit.relayUserId, unit.relayServer,
                   unit.portLink, shownTime(summary.lastBackup), shownTime(summary.lastWrite)});
    }
    printOut(table.text(invocation_.fields, invocation_.terse));
    return ExitCode::success;
}

int RegistryRun::unitsAdd() {
    UnitRegistry::Unit unit;
    const Invocation::UnitRecord& record = invocation_.unitRecord;
    unit.name = invocation_.registryWord;
    unit.place = record.place;
    unit.notes = record.notes;
    unit.imei = record.imei;
    // The edition is used without a test here, so it must be set before this command runs.
    unit.edition = invocation_.edition->language;
    unit.relayUserId = record.relayId;
    unit.relayServer = record.relayServer;
    // Whether the name or the IMEI is free is not asked beforehand: addUnit() reports it, and
    // failed() turns it into the bad-input exit code.
    if (const auto status = registry_.addUnit(unit); !status.ok()) return failed(status);
    if (!invocation_.quiet) printOut(text(ToolText::cliUnitAdded).arg(unit.name) + u'\n');
    return ExitCode::success;
}

// The units of a units file: a relay unit with its user id (and its server
// when the line names one), a serial unit with its device path; a unit whose
// name the registry knows already is left as it is.
int RegistryRun::unitsImport() {
    // The list is read and checked as a whole before the first unit is entered, so a faulty file
    // leaves the registry as it was.
    const UnitList list = UnitList::read(invocation_.registryWord, words_);
    if (!list.ok()) {
        printError(list.error);
        return ExitCode::badInput;
    }
    int added = 0;
    int known = 0;
    for (const UnitRoute& route : list.units) {
        UnitRegistry::Unit unit;
        unit.name = route.name;
        unit.edition = invocation_.edition->language;
        if (route.path == UnitRoute::Path::relay) {
            unit.relayUserId = route.userId;
            // Without a host in the line the server stays empty, and RegistryFleet then builds a
            // route from the user id alone. With one, the port is added only when it is given:
            // host "relay" with port 4000 is stored as "relay:4000", and with port 0 as "relay".
            if (!route.relayHost.isEmpty())
                unit.relayServer =
                    route.relayPort > 0
                        ? QStringLiteral("%1:%2").arg(route.relayHost).arg(route.relayPort)
                        : route.relayHost;
        } else if (route.portNumber == 0) {
            // Only a route given as a device path is kept as the link. A unit on a numbered port
            // is entered with its name and edition, without a link.
            unit.portLink = route.port;
        }
        std::optional<UnitRegistry::Unit> existing;
        // Units are looked up and added one at a time, and the first failure ends the import.
        // Units entered before it are not taken back here; when the import is repeated, they are
        // found by name and counted as known.
        if (const auto status = registry_.unitByName(unit.name, existing); !status.ok())
            return failed(status);
        if (existing) {
            ++known;
            continue;
        }
        if (const auto status = registry_.addUnit(unit); !status.ok()) return failed(status);
        ++added;
    }
    if (!invocation_.quiet)
        printOut(
            text(ToolText::cliUnitsImported).arg(invocation_.registryWord).arg(added).arg(known) +
            u'\n');
    return ExitCode::success;
}

// Everything is fetched before anything is printed, so a failing query gives an error message
// without half an answer on standard output.
int RegistryRun::unitsShow() {
    std::optional<UnitRegistry::Unit> unit;
    if (const int exitCode = namedUnit(unit); exitCode != ExitCode::success) return exitCode;
    std::vector<UnitRegistry::Backup> backups;
    std::vector<UnitRegistry::JournalEntry> entries;
    if (const auto status = registry_.backups(unit->id, backups); !status.ok())
        return failed(status);
    if (const auto status = registry_.journal(unit->id, entries); !status.ok())
        return failed(status);
    // The cut keeps the front of the list, so it shows the last writes only as long as the
    // registry gives the newest first. It comes before the JSON branch, so both forms show the
    // same entries, and the heading counts what is shown: of 37 entries it says 10.
    if (entries.size() > shownJournalEntries) entries.resize(shownJournalEntries);
    if (invocation_.json) {
        QJsonArray backupList;
        for (const UnitRegistry::Backup& backup : backups)
            backupList.append(
                QJsonObject{{QStringLiteral("id"), backup.id},
                            {QStringLiteral("time"), jsonTime(backup.made)},
                            {QStringLiteral("reason"), UnitRegistry::reasonKey(backup.reason)},
                            {QStringLiteral("who"), backup.takenBy}});
        QJsonArray journalList;
        for (const UnitRegistry::JournalEntry& entry : entries)
            journalList.append(journalObject(entry, unit->name));
        QJsonObject shown = unitObject(*unit);
        shown.insert(QStringLiteral("backups"), backupList);
        shown.insert(QStringLiteral("journal"), journalList);
        printJson(shown);
        return ExitCode::success;
    }
    // All values go into one arg() call, which replaces the places in a single pass. In a chain of
    // calls, a "%1" typed into the notes or the place would be filled in by a later value.
    QString shown =
        text(ToolText::cliUnitShown)
            .arg(unit->name, unit->place, unit->imei, unit->relayUserId, unit->relayServer,
                 unit->portLink, unit->notes, shownTime(unit->added));
    shown += text(ToolText::cliUnitBackupsHeading).arg(backups.size()) + u'\n';
    for (const UnitRegistry::Backup& backup : backups)
        shown += QStringLiteral("  %1  %2  %3\n")
                     .arg(shownTime(backup.made), UnitRegistry::reasonText(backup.reason, words_),
                          backup.takenBy);
    shown += text(ToolText::cliUnitJournalHeading).arg(entries.size()) + u'\n';
    for (const UnitRegistry::JournalEntry& entry : entries) {
        shown += QStringLiteral("  %1  %2  %3  %4\n")
                     .arg(shownTime(entry.written), entry.writtenBy, entry.blocks.join(u','),
                          entry.result);
        // The changes stand deeper than their entry's line, six spaces against two, so that they
        // are seen to belong to it.
        for (const QString& change : entry.changes)
            shown += QStringLiteral("      ") + change + u'\n';
    }
    printOut(shown);
    return ExitCode::success;
}

// The name goes straight to the registry without a lookup through namedUnit(), so an unknown name
// has to come back as a failing status.
int RegistryRun::unitsRemove() {
    if (const auto status = registry_.removeUnit(invocation_.registryWord); !status.ok())
        return failed(status);
    if (!invocation_.quiet)
        printOut(text(ToolText::cliUnitRemoved).arg(invocation_.registryWord) + u'\n');
    return ExitCode::success;
}

// Brings the files of the data folder into the registry in two steps, backups and then waiting
// journal entries. A file that cannot be read or matched to a unit is reported and does not stop
// the rest; only a failing registry ends the command early. If that happens in the second step,
// the backups' own messages are already out.
int RegistryRun::unitsSync() {
    const BackupStore store(AppSettings::dataFolder());
    UnitRegistry::ImportResult result;
    if (const auto status = registry_.importBackups(store, UnitRegistry::currentUser(), result);
        !status.ok())
        return failed(status);
    // These messages go to standard error even with --quiet or JSON, so standard output stays
    // parseable and a skipped file is still noticed.
    for (const QString& name : result.unreadable)
        printError(text(ToolText::cliBackupUnreadable).arg(store.folder() + name));
    for (const QString& name : result.unknownUnit)
        printError(text(ToolText::cliBackupWithoutImei).arg(store.folder() + name));
    // The writes' entries after the backups: a unit a backup brought in is known then.
    const PendingJournal pending(AppSettings::dataFolder());
    PendingJournal::Result entered;
    if (const auto status = pending.enter(registry_, entered); !status.ok()) return failed(status);
    for (const QString& name : entered.unreadable)
        printError(text(ToolText::cliBackupUnreadable).arg(pending.folder() + name));
    for (const QString& name : entered.unknownUnit)
        printError(text(ToolText::cliJournalUnknownUnit).arg(pending.folder() + name));
    if (invocation_.json) {
        // Unreadable files of both steps share one list, while those without a known unit stay
        // apart: withoutImei names backups, journalWaiting names journal files.
        printJson(
            {{QStringLiteral("recorded"), result.imported},
             {QStringLiteral("known"), result.known},
             {QStringLiteral("unreadable"),
              QJsonArray::fromStringList(result.unreadable + entered.unreadable)},
             {QStringLiteral("withoutImei"), QJsonArray::fromStringList(result.unknownUnit)},
             {QStringLiteral("journalEntered"), entered.entered},
             {QStringLiteral("journalWaiting"), QJsonArray::fromStringList(entered.unknownUnit)}});
    } else if (!invocation_.quiet) {
        printOut(text(ToolText::cliBackupsSynced)
                     .arg(store.folder())
                     .arg(result.imported)
                     .arg(result.known) +
                 u'\n');
        // The journal line appears only when there were journal files to speak of: entered now,
        // known already, or without a known unit. With none of these, just the line on the backups
        // is printed.
        if (entered.entered + entered.known > 0 || !entered.unknownUnit.isEmpty())
            printOut(text(ToolText::cliJournalSynced).arg(pending.folder()).arg(entered.entered) +
                     u'\n');
    }
    // Only unreadable files change the exit code. Files whose unit is not known are reported above
    // and still count as success.
    return result.unreadable.isEmpty() && entered.unreadable.isEmpty() ? ExitCode::success
                                                                       : ExitCode::badInput;
}

// The answer is in the exit code as well as in the output: success when some unit holds the
// number, notFound when none does. Scripts can go by the code alone.
int RegistryRun::whoHas() {
    std::vector<UnitRegistry::NumberHolder> holders;
    if (const auto status = registry_.whoHas(invocation_.registryWord, holders); !status.ok())
        return failed(status);
    if (invocation_.json) {
        QJsonArray list;
        // Slots count from 0 inside and from 1 in the output, so slot 0 is shown as 1. The table
        // below does the same and must stay in step.
        for (const UnitRegistry::NumberHolder& holder : holders)
            list.append(QJsonObject{
                {QStringLiteral("unit"), holder.unit.name},
                {QStringLiteral("place"), holder.unit.place},
                {QStringLiteral("imei"), holder.unit.imei},
                {QStringLiteral("slot"), holder.slot + 1},
                {QStringLiteral("number"), holder.number},
                {QStringLiteral("flags"),
                 QJsonArray::fromStringList(
                     flagNames(holder.flags, holder.unit.edition).split(u',', Qt::SkipEmptyParts))},
                {QStringLiteral("backup"), jsonTime(holder.backupMade)}});
        // Printed without holders too, with an empty list, so a script gets a valid document along
        // with the notFound code.
        printJson({{QStringLiteral("number"), invocation_.registryWord},
                   {QStringLiteral("units"), list}});
    } else if (!holders.empty()) {
        FieldTable table(invocation_.fieldNames());
        for (const UnitRegistry::NumberHolder& holder : holders)
            table.add({holder.unit.name, holder.unit.place, holder.unit.imei,
                       QString::number(holder.slot + 1), holder.number,
                       flagNames(holder.flags, holder.unit.edition), shownTime(holder.backupMade)});
        printOut(table.text(invocation_.fields, invocation_.terse));
    }
    // Reached by both output forms. --quiet drops the message but not the exit code.
    if (holders.empty()) {
        if (!invocation_.quiet)
            printError(text(ToolText::cliNobodyHas).arg(invocation_.registryWord));
        return ExitCode::notFound;
    }
    return ExitCode::success;
}

// Unit id 0 asks the registry for the entries of all units, and an empty word leaves it at 0. The
// names are collected first, because entries know their unit by id only: one name for a named
// unit, else those of all the units in the registry.
int RegistryRun::journal() {
    qint64 unitId = 0;
    QHash<qint64, QString> names;
    if (!invocation_.registryWord.isEmpty()) {
        std::optional<UnitRegistry::Unit> unit;
        if (const int exitCode = namedUnit(unit); exitCode != ExitCode::success) return exitCode;
        unitId = unit->id;
        names.insert(unit->id, unit->name);
    } else {
        std::vector<UnitRegistry::Unit> units;
        if (const auto status = registry_.findUnits(QString(), units); !status.ok())
            return failed(status);
        for (const UnitRegistry::Unit& unit : units)
            names.insert(unit.id, unit.name);
    }
    std::vector<UnitRegistry::JournalEntry> entries;
    if (const auto status = registry_.journal(unitId, entries); !status.ok()) return failed(status);
    // A unit removed from the lists keeps its journal: it is named by its number.
    const auto nameOf = [&names](qint64 id) {
        // An entry with unit id 17 that is missing from the names is shown as "#17".
        return names.value(id, QStringLiteral("#%1").arg(id));
    };
    if (invocation_.json) {
        QJsonArray list;
        for (const UnitRegistry::JournalEntry& entry : entries)
            list.append(journalObject(entry, nameOf(entry.unitId)));
        printJson({{QStringLiteral("journal"), list}});
        return ExitCode::success;
    }
    const auto yesNo = [this](bool yes) {
        return text(yes ? ToolText::unitsYes : ToolText::unitsNo);
    };
    FieldTable table(invocation_.fieldNames());
    for (const UnitRegistry::JournalEntry& entry : entries)
        table.add({nameOf(entry.unitId), shownTime(entry.written), entry.writtenBy,
                   entry.blocks.join(u','), entry.result, yesNo(entry.verified),
                   yesNo(entry.interrupted)});
    // Whoever asks for terse output or certain fields gets the bare table, one row an entry; the
    // indented changes below would break up such rows.
    if (invocation_.terse || !invocation_.fields.isEmpty()) {
        printOut(table.text(invocation_.fields, invocation_.terse));
        return ExitCode::success;
    }
    // Each entry's line, then what it changed, indented below it.
    const QStringList lines = table.text({}, false).split(u'\n');
    QString shown = lines.value(0) + u'\n';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        shown += lines.value(static_cast<qsizetype>(i) + 1) + u'\n';
        for (const QString& change : entries[i].changes)
            shown += QStringLiteral("    ") + change + u'\n';
    }
    printOut(shown);
    return ExitCode::success;
}
