// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FileNamePattern.h"
#include "SettingField.h"
#include "device/CsvEncoding.h"
#include "device/NumberListCsv.h"
#include "device/NumberListImport.h"
#include "texts/Edition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The commands of velaconf-cli.
enum class Command {
    info,           // firmware, IMEI, signal, clock
    backup,         // the four blocks into a settings file
    restore,        // a settings file into the unit (or, dry, what differs)
    diff,           // the fields in which unit and settings file differ
    numbersExport,  // the number list into CSV
    numbersImport,  // CSV into the number list
    history,        // the event history into a history file
    clockSet,       // the unit's clock
    outputs,        // the state of the two outputs
    get,            // fields of the configuration and server blocks, by name
    set,            // the same fields written, read-modify-write
    numbersSet,     // one slot of the number list: its number and flags
    numbersClear,   // one slot of the number list emptied
    productionInfo, // the production information text
    ports,          // the port map as the port search sees it (no unit)
    outputsSet,     // the outputs switched
    signal,         // the signal strength, once or again and again
    passwordChange, // the unit's password replaced
    credit,         // the credit enquiry with the operator's code
    historyClear,   // the event history emptied
    imageRead,      // the whole 64 KiB memory into a file
    imageWrite,     // an image's settings blocks (or a range of them) into the unit
    // The unit registry (no unit is reached):
    unitsList,   // the registry's units
    unitsAdd,    // a unit into the registry
    unitsImport, // the units of a units file into the registry
    unitsShow,   // a unit, its backups and its last writes
    unitsRemove, // a unit out of the registry's lists
    unitsSync,   // the backup files the registry does not hold yet
    whoHas,      // the units whose latest backup authorises a number
    journal,     // the registry's journal of writes
    drift,       // the fields in which units differ from their latest backup
};

// What one run of velaconf-cli is to do, as its command line says.
struct Invocation {
    Command command = Command::info;
    FileNamePattern file; // FILE or CSV

    // The route of one unit: a port (a path or comN), or the relay server and a user id.
    QString port;
    QString relayHost;
    int relayPort = 80;
    QString userId;
    // A fleet instead: the units list, and how many relay units run at once.
    QString unitsFile;
    int jobs = 4;
    // --fail-fast: no unit starts after one has failed; --retry-failed: a
    // unit that did not answer runs again up to this many times.
    bool failFast = false;
    int retryFailed = 0;
    // --summary: a JSON file with a line of results per unit; empty: none.
    QString summaryFile;

    // The password: given (by --password VALUE or the settings) or read
    // before the run from VELACONF_PASSWORD, a file, or standard input.
    enum class PasswordFrom { given, environment, file, standardInput };
    QString password;
    PasswordFrom passwordFrom = PasswordFrom::given;
    QString passwordFile;
    // password change: the new password, from the same kinds of source
    // (VELACONF_NEW_PASSWORD, --new-password-file FILE or -); never given as a value.
    QString newPassword;
    PasswordFrom newPasswordFrom = PasswordFrom::given;
    QString newPasswordFile;
    // credit: the operator's code.
    QString creditCode;
    // image write --range A-B: the addresses written, both included.
    uint32_t rangeFirst = 0;
    uint32_t rangeLast = 0xFFFF;
    // ports --probe: the firmware request sent to each free port.
    bool probe = false;
    const Edition* edition = &Edition::czech();
    // The language of what is printed, from the locale; the edition does not choose it.
    Edition::Language language = Edition::Language::english;
    bool json = false;
    // -t/--terse, -f/--fields: results as fields, for info, outputs and a fleet's units.
    bool terse = false;
    QStringList fields;
    bool quiet = false;
    // --progress: a bar on a terminal, a line per block, or nothing.
    enum class Progress { bar, lines, none };
    Progress progress = Progress::bar;
    int timeoutSeconds = 0; // --timeout: the whole command per unit; 0: none
    int retries = -1;       // --retries: re-sends of a chunk; -1: as the window (10)
    bool dryRun = false;    // restore
    bool noBackup = false;  // restore: no backup of the unit before the write
    bool allSlots = false;  // numbers export
    // numbers import: what becomes of the slots the file does not list; none
    // given, nothing is written and the counts of both ways are printed.
    std::optional<NumberListImport::Mode> importMode;
    // How numbers import reads the CSV file's bytes.
    CsvEncoding::Encoding csvEncoding = CsvEncoding::Encoding::automatic;
    // clock set: this local time; none: the PC's local time when the unit is set.
    std::optional<QDateTime> clockAt;
    // signal: read again and again, this far apart on the serial line.
    bool watch = false;
    int intervalMs = 2000;
    // history: the history file (text), or the events as CSV or JSON.
    enum class Format { text, csv, json };
    Format format = Format::text;
    // Waits short enough for tests against the simulators; never for a real unit.
    bool quickWaits = false;
    // get: the fields to print; set: the fields and their values.
    std::vector<const SettingField*> getFields;
    std::vector<SettingAssignment> assignments;
    // numbers set, numbers clear: the slot as a CSV row would give it;
    // keepFlags: no --flags, the slot keeps the flags it has.
    NumberListCsv::Row numberRow;
    bool keepFlags = false;
    // outputs set: per output, on or off and the seconds; none: as it is.
    struct OutputChange {
        bool on = false;
        int seconds = 0;
    };
    std::array<std::optional<OutputChange>, 2> outputChanges;
    // The unit registry: --registry, else the setting registry/url; empty:
    // the embedded one.
    QString registryUrl;
    // The registry's commands: NAME, NUMBER, FILE or the search text.
    QString registryWord;
    // units add: the unit's record, as its options give it.
    struct UnitRecord {
        QString place;
        QString imei;
        QString relayId;
        QString relayServer;
        QString notes;
    };
    UnitRecord unitRecord;

    bool fleet() const { return !unitsFile.isEmpty(); }
    bool relay() const { return !relayHost.isEmpty(); }
    // The command works on the registry alone and reaches no unit.
    bool registryOnly() const;
    // The command only reads the unit: nothing it does depends on what the
    // unit held before.
    bool readsUnitOnly() const;
    // The command reads FILE (restore, diff, numbers import) rather than writing it.
    bool readsFile() const;
    bool writesFile() const;
    // The fields -f can choose: info's or outputs' (in a fleet after the
    // unit's name), else a fleet's table of units; none for other commands.
    QStringList fieldNames() const;
    // The edition's blocks and code page with the words of the language.
    Edition words() const;
};

// The language of the locale's messages (LC_ALL, LC_MESSAGES, LANG and
// LANGUAGE): Czech for Czech, English for any other and for the C locale.
Edition::Language localeLanguage();
// Words of the language before the command line has chosen an edition.
Edition wordsOf(Edition::Language language);

// The command's name as the command line writes it ("numbers export").
QString commandName(Command command);
