// SPDX-License-Identifier: GPL-3.0-or-later
// The unit registry from the command line: its own commands, and the
// backups and writes of runs recorded in it. Each case has a data folder of
// its own, so the embedded registry and the backups folder are its own.
#include "CliRig.h"
#include "device/BackupStore.h"
#include "device/NumberListBlock.h"
#include "device/SettingsImage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

// Fixed IMEIs for the units whose records or backups the tests make up. Tests with a simulated
// unit ask it for its IMEI instead. The refused IMEI of 14 digits further down is this one without
// its last digit.
const QString cottageImei = QStringLiteral("356938035643809");
const QString pumpImei = QStringLiteral("490154203237518");
const QString gateImei = QStringLiteral("353918057390123");

// Points the command line at a data folder inside a temporary directory, so a test starts with no
// registry and no backups and leaves the user's own alone. run() is the way in for the other
// helpers: runJson() adds --json and parses the output, add() registers a unit. backups() opens
// the same folder directly, which lets a test plant backups or count them without going through
// the command line.
class RegistryCli : public ::testing::Test {
  protected:
    QString dataHome() const { return folder.filePath(QStringLiteral("data")); }
    QString registryFile() const {
        // Has to match the place where the program puts its embedded registry under XDG_DATA_HOME;
        // tests check this path for the file's existence and its mode.
        return dataHome() + QStringLiteral("/velaconf/registry.sqlite");
    }
    BackupStore backups() const { return BackupStore(dataHome() + QStringLiteral("/velaconf/")); }
    QString file(const QString& name) const { return folder.filePath(name); }
    CliOutput run(const QStringList& arguments) const {
        return runCliWith(arguments, {}, {QStringLiteral("XDG_DATA_HOME=") + dataHome()});
    }
    // Output that is not JSON gives an empty object, whose missing values read as empty lists and
    // zeros. A wrong exit code is reported but does not end the test, so callers check sizes
    // before they index.
    QJsonObject runJson(const QStringList& arguments, int exitCode = 0) const {
        const CliOutput output = run(arguments + QStringList{QStringLiteral("--json")});
        EXPECT_EQ(output.exitCode, exitCode) << output.err.toStdString();
        return QJsonDocument::fromJson(output.out.toUtf8()).object();
    }
    // The assertion leaves only this helper, not the test that called it. The test is marked as
    // failed and runs on.
    void add(const QStringList& arguments) const {
        const CliOutput output =
            run(QStringList{QStringLiteral("units"), QStringLiteral("add")} + arguments);
        ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
    }

    // GoogleTest builds a new fixture for each test, so the folder is new each time and is deleted
    // with the fixture.
    QTemporaryDir folder;
};

// Slots count from 0 here, while the command line counts from 1: an entry for slot 10 is reported
// as slot 11.
SettingsImage imageWith(const std::vector<std::tuple<int, QString, uint8_t>>& numbers) {
    SettingsImage image(Edition::czech());
    for (const auto& [slot, number, flags] : numbers) {
        image.numberList.setNumber(static_cast<std::size_t>(slot), number,
                                   Edition::czech().codePage);
        image.numberList.setFlags(static_cast<std::size_t>(slot), flags);
    }
    return image;
}

// Sorting makes the comparison independent of the order of the backups. Duplicates stay in, so the
// result also tells how many backups have the same reason.
QStringList reasons(const QJsonObject& shown) {
    QStringList list;
    for (const QJsonValue backup : shown.value(QLatin1String("backups")).toArray())
        list << backup.toObject().value(QLatin1String("reason")).toString();
    list.sort();
    return list;
}

} // namespace

TEST_F(RegistryCli, UnitsAddListShowRemoveRoundTrip) {
    // The first registry command makes the embedded registry, private to its user.
    const CliOutput empty =
        run({QStringLiteral("units"), QStringLiteral("list"), QStringLiteral("-t")});
    // An empty registry is a normal answer for a listing: exit 0 and no line at all.
    ASSERT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_TRUE(empty.out.isEmpty());
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(registryFile()).constData(), &made), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: reading and
    // writing for the owner, nothing for group and others.
    EXPECT_EQ(made.st_mode & 0777, 0600u);

    add({QStringLiteral("Chata Novák"), QStringLiteral("--place"), QStringLiteral("Lhota 12"),
         QStringLiteral("--imei"), cottageImei, QStringLiteral("--relay-id"),
         QStringLiteral("KW7096Q"), QStringLiteral("--relay-server"),
         QStringLiteral("relay.example.net:8080"), QStringLiteral("--notes"),
         QStringLiteral("klíč u souseda")});
    add({QStringLiteral("Čerpadlo"), QStringLiteral("--imei"), pumpImei});

    // Two exit codes are kept apart: 3 when the command is well formed but the registry's content
    // stands against it, such as a name taken or a unit not known, and 64 when the command line
    // itself is wrong.
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* said; // a part of the message
    } refused[] = {
        {"a name taken", {"units", "add", "Čerpadlo"}, 3, "already in the registry"},
        {"an IMEI taken", {"units", "add", "Brána", "--imei", pumpImei}, 3, "already belongs"},
        {"an IMEI of 14 digits",
         {"units", "add", "Brána", "--imei", "35693803564380"},
         64,
         "15 digits"},
        {"a server without a user id",
         {"units", "add", "Brána", "--relay-server", "h"},
         64,
         "--relay-id"},
        {"no name", {"units", "add"}, 64, "NAME"},
        {"a unit not known", {"units", "show", "Brána"}, 3, "not in the registry"},
        {"removing a unit not known", {"units", "remove", "Brána"}, 3, "not in the registry"},
        {"the place elsewhere", {"units", "list", "--place", "x"}, 64, "units add"},
        {"units alone", {"units"}, 64, "list, add"},
    };
    // Expectations rather than assertions, so one wrong case does not hide the others. The case's
    // name is printed with a failure.
    for (const auto& one : refused) {
        const CliOutput output = run(one.arguments);
        EXPECT_EQ(output.exitCode, one.exitCode) << one.name;
        EXPECT_TRUE(output.err.contains(QLatin1String(one.said)))
            << one.name << ": " << output.err.toStdString();
    }

    const QJsonArray units = runJson({QStringLiteral("units"), QStringLiteral("list")})
                                 .value(QLatin1String("units"))
                                 .toArray();
    // Still the two units added above: no refused command left a row behind or removed one.
    ASSERT_EQ(units.size(), 2);
    const QJsonObject cottage = units[0].toObject();
    EXPECT_EQ(cottage.value(QLatin1String("name")).toString(), QStringLiteral("Chata Novák"));
    EXPECT_EQ(cottage.value(QLatin1String("place")).toString(), QStringLiteral("Lhota 12"));
    EXPECT_EQ(cottage.value(QLatin1String("imei")).toString(), cottageImei);
    EXPECT_EQ(cottage.value(QLatin1String("relayId")).toString(), QStringLiteral("KW7096Q"));
    EXPECT_EQ(cottage.value(QLatin1String("relayServer")).toString(),
              QStringLiteral("relay.example.net:8080"));
    EXPECT_EQ(cottage.value(QLatin1String("notes")).toString(), QStringLiteral("klíč u souseda"));
    EXPECT_EQ(units[1].toObject().value(QLatin1String("name")).toString(),
              QStringLiteral("Čerpadlo"));

    // The filter searches as the window does; terse lines for scripts.
    const CliOutput found =
        run({QStringLiteral("units"), QStringLiteral("list"), QStringLiteral("lhota"),
             QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("imei,name")});
    // The filter word is in the place, "Lhota 12", not in the name, and matches despite its small
    // first letter. The fields come in the order asked for, IMEI first.
    EXPECT_EQ(found.out, cottageImei + QStringLiteral(":Chata Novák\n"));

    const QJsonObject shown =
        runJson({QStringLiteral("units"), QStringLiteral("show"), QStringLiteral("Čerpadlo")});
    EXPECT_EQ(shown.value(QLatin1String("imei")).toString(), pumpImei);
    // Both lists are empty because the unit was only registered: no run has touched it.
    EXPECT_TRUE(shown.value(QLatin1String("backups")).toArray().isEmpty());
    EXPECT_TRUE(shown.value(QLatin1String("journal")).toArray().isEmpty());

    ASSERT_EQ(run({QStringLiteral("units"), QStringLiteral("remove"), QStringLiteral("Čerpadlo")})
                  .exitCode,
              0);
    const CliOutput left =
        run({QStringLiteral("units"), QStringLiteral("list"), QStringLiteral("-t"),
             QStringLiteral("-f"), QStringLiteral("name")});
    // Removing one unit leaves the other's record in place.
    EXPECT_EQ(left.out, QStringLiteral("Chata Novák\n"));
    // Its IMEI is free again for a unit that takes its place.
    add({QStringLiteral("Čerpadlo 2"), QStringLiteral("--imei"), pumpImei});
}

TEST_F(RegistryCli, UnitsImportTakesTheUnitsOfAUnitsFile) {
    // One line for each way a unit can be written: a bare relay id, a relay address with server
    // and id, and a device path. The remark at the top must not count as a unit.
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")),
                         "# the fleet\n"
                         "KW7096Q  Chata\n"
                         "relay://relay2.example.net:8080/AB12  Brána\n"
                         "/dev/serial/by-id/usb-FTDI-if00  Kotelna\n"));
    const QStringList import{QStringLiteral("units"), QStringLiteral("import"),
                             file(QStringLiteral("units.txt"))};
    const CliOutput first = run(import);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QLatin1String("units added: 3, in the registry before: 0")))
        << first.out.toStdString();
    // Importing the same file again adds nothing: the three units are recognised, so a file can be
    // extended and imported anew.
    EXPECT_TRUE(
        run(import).out.contains(QLatin1String("units added: 0, in the registry before: 3")));
    const CliOutput listed =
        run({QStringLiteral("units"), QStringLiteral("list"), QStringLiteral("-t"),
             QStringLiteral("-f"), QStringLiteral("name,relay-id,relay-server,port-link")});
    // Sorted by name, not in the file's order, which began with Chata. The colon before the port
    // number is escaped with a backslash so that a script does not take it for a field's end.
    // Empty fields keep their colons: Chata has an id but no server, and Kotelna has only its port
    // link.
    EXPECT_EQ(listed.out, QStringLiteral("Brána:AB12:relay2.example.net\\:8080:\n"
                                         "Chata:KW7096Q::\n"
                                         "Kotelna:::/dev/serial/by-id/usb-FTDI-if00\n"));
}

TEST_F(RegistryCli, WhoHasNamesTheUnitsWhoseLatestBackupHoldsTheNumber) {
    const QString number = QStringLiteral("+420603555111");
    // Fixed times decide which backup of a unit is its latest, so the result does not depend on
    // when the test runs.
    const QDateTime night = QDateTime(QDate(2026, 3, 14), QTime(2, 0));
    const BackupStore store = backups();
    // The cottage had the number, and has it no more since its newer backup.
    ASSERT_FALSE(store.write(imageWith({{3, number, 1}}), cottageImei, night).isEmpty());
    // The later image holds no numbers. It replaces the one before it as the cottage's latest, and
    // the cottage must drop out of the answer although its older backup still has the number.
    ASSERT_FALSE(store.write(imageWith({}), cottageImei, night.addDays(1)).isEmpty());
    // The pump has it without the country code; the gate has it but was never added.
    ASSERT_FALSE(store.write(imageWith({{10, QStringLiteral("603 555 111"), 3}}), pumpImei, night)
                     .isEmpty());
    ASSERT_FALSE(store.write(imageWith({{0, number, 4}}), gateImei, night).isEmpty());
    add({QStringLiteral("Chata"), QStringLiteral("--imei"), cottageImei});
    add({QStringLiteral("Čerpadlo"), QStringLiteral("--place"), QStringLiteral("Lhota"),
         QStringLiteral("--imei"), pumpImei});

    // The backups were written straight into the folder, past the registry, so until this command
    // runs the registry knows none of them.
    const QStringList sync{QStringLiteral("units"), QStringLiteral("sync")};
    QJsonObject synced = runJson(sync);
    // Two backups of the cottage and one each of the pump and the gate make four.
    EXPECT_EQ(synced.value(QLatin1String("recorded")).toInt(), 4);
    EXPECT_EQ(synced.value(QLatin1String("known")).toInt(), 0);
    synced = runJson(sync);
    // The second run meets the same four files and counts them as known, so repeating a sync makes
    // no duplicates.
    EXPECT_EQ(synced.value(QLatin1String("recorded")).toInt(), 0);
    EXPECT_EQ(synced.value(QLatin1String("known")).toInt(), 4);

    // Asked with and without the country code; both must find the pump, whose backup spells the
    // number with spaces, and the gate, whose backup has the code.
    for (const QString& asked : {number, QStringLiteral("603555111")}) {
        const QJsonArray holders =
            runJson({QStringLiteral("who-has"), asked}).value(QLatin1String("units")).toArray();
        // A set of unit and slot pairs, since the order of the answer is not what is tested. The
        // planted slots 10 and 0 appear as 11 and 1.
        std::set<std::pair<QString, int>> found;
        for (const QJsonValue holder : holders)
            found.insert({holder.toObject().value(QLatin1String("unit")).toString(),
                          holder.toObject().value(QLatin1String("slot")).toInt()});
        // A unit the sync found without a record is named by its IMEI.
        EXPECT_EQ(found, (std::set<std::pair<QString, int>>{{QStringLiteral("Čerpadlo"), 11},
                                                            {gateImei, 1}}))
            << asked.toStdString();
    }
    const CliOutput pump =
        run({QStringLiteral("who-has"), QStringLiteral("603555111"), QStringLiteral("-t"),
             QStringLiteral("-f"), QStringLiteral("unit,place,slot,flags")});
    EXPECT_EQ(pump.exitCode, 0);
    // Searched for rather than compared whole because the gate's line is in the output as well.
    // The flags value 3 planted above is printed as out1,out2.
    EXPECT_TRUE(pump.out.contains(QStringLiteral("Čerpadlo:Lhota:11:out1,out2\n")))
        << pump.out.toStdString();

    const CliOutput nobody = run({QStringLiteral("who-has"), QStringLiteral("777888999")});
    // Exit 1 means that the question was answered and nobody has the number. A missing number is a
    // usage error, and a registry that cannot be opened has a code of its own, so a script can
    // tell the three apart.
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_TRUE(nobody.out.isEmpty());
    EXPECT_EQ(run({QStringLiteral("who-has")}).exitCode, 64);
    // A registry that cannot be opened is trouble, not "nobody has it".
    EXPECT_EQ(run({QStringLiteral("--registry"), QStringLiteral("postgresql://u:secret@h/db"),
                   QStringLiteral("who-has"), number})
                  .exitCode,
              6);
}

// A unit run on its serial port: its backup, a write, and a restore with the
// backup before it, each in the registry; a registry that cannot be reached
// fails none of them, and units sync records the backup later.
TEST_F(RegistryCli, RunsOfAUnitAreRecorded) {
    SimUnit unit(folder.path(), QStringLiteral("tty"));
    ASSERT_TRUE(unit.start());
    const QStringList route{QStringLiteral("--port"), unit.link(), QStringLiteral("--quick-waits")};
    const CliOutput info = run(route + QStringList{QStringLiteral("info"), QStringLiteral("-t"),
                                                   QStringLiteral("-f"), QStringLiteral("imei")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QString imei = info.out.trimmed();
    // Before the unit is added, nothing is asked of the registry.
    ASSERT_EQ(
        run(route + QStringList{QStringLiteral("backup"), file(QStringLiteral("a.cfg"))}).exitCode,
        0);
    // The embedded registry is made by the first registry command, not by a backup of a unit. The
    // add that follows creates it.
    EXPECT_FALSE(QFileInfo::exists(registryFile()));
    add({QStringLiteral("Chata"), QStringLiteral("--imei"), imei});

    // The order matters: b.cfg is saved while slot 5 does not have the number yet, so the restore
    // at the end has a change to undo and makes a journal entry of its own.
    const struct {
        QStringList arguments;
    } steps[] = {
        {{QStringLiteral("backup"), file(QStringLiteral("b.cfg"))}},
        {{QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("5"),
          QStringLiteral("+420603555111"), QStringLiteral("--flags"), QStringLiteral("out1")}},
        {{QStringLiteral("restore"), file(QStringLiteral("b.cfg"))}},
    };
    for (const auto& step : steps) {
        const CliOutput output = run(route + step.arguments);
        ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
        // A registry that fails does not change the exit code, only adds a message, so silence on
        // standard error is what shows that the step was recorded.
        EXPECT_TRUE(output.err.isEmpty()) << output.err.toStdString();
    }
    const QJsonObject shown =
        runJson({QStringLiteral("units"), QStringLiteral("show"), QStringLiteral("Chata")});
    // One unit's backup from the command line is taken by hand; a fleet's is a fleet run.
    EXPECT_EQ(reasons(shown),
              (QStringList{QStringLiteral("before-write"), QStringLiteral("by-hand")}));
    const QJsonArray journal = runJson({QStringLiteral("journal"), QStringLiteral("Chata")})
                                   .value(QLatin1String("journal"))
                                   .toArray();
    // One entry for the number set and one for the restore. Backups do not appear in the journal.
    ASSERT_EQ(journal.size(), 2);
    for (const QJsonValue entry : journal) {
        const QJsonObject written = entry.toObject();
        EXPECT_TRUE(written.value(QLatin1String("verified")).toBool());
        EXPECT_FALSE(written.value(QLatin1String("interrupted")).toBool());
        EXPECT_TRUE(
            written.value(QLatin1String("blocks")).toArray().contains(QStringLiteral("numbers")));
        // Slot 5 changed both ways: to the number and back.
        const QStringList changes =
            written.value(QLatin1String("changes")).toVariant().toStringList();
        EXPECT_FALSE(changes.filter(QStringLiteral("+420603555111")).isEmpty())
            << changes.join(u'|').toStdString();
    }
    // The backup before the write lies in the backups folder and is in the
    // registry already: a sync does not take it in twice.
    EXPECT_EQ(runJson({QStringLiteral("units"), QStringLiteral("sync")})
                  .value(QLatin1String("recorded"))
                  .toInt(),
              0);

    // A unit that holds what no backup holds yet: the sync below cannot take
    // its backup for one recorded before.
    ASSERT_EQ(run(route + QStringList{QStringLiteral("numbers"), QStringLiteral("set"),
                                      QStringLiteral("7"), QStringLiteral("+420777000111")})
                  .exitCode,
              0);
    // Counted just before the runs without a registry, so the later comparison shows what they
    // alone leave in the folder.
    const std::size_t before = backups().list().size();
    // The host is a folder that was never made, so there is no socket in it and the connection
    // fails. The rest of the route still reaches the unit.
    const QStringList awayRoute =
        route + QStringList{QStringLiteral("--registry"),
                            QStringLiteral("postgresql://velaconf@/gone?host=") +
                                file(QStringLiteral("no-server"))};
    const CliOutput away =
        run(awayRoute + QStringList{QStringLiteral("backup"), file(QStringLiteral("c.cfg"))});
    // The unit was read and the file written, so the run counts as a success; the missing record
    // is only reported, together with the command that makes up for it.
    EXPECT_EQ(away.exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("c.cfg"))));
    EXPECT_TRUE(away.err.contains(QLatin1String("not recorded"))) << away.err.toStdString();
    EXPECT_TRUE(away.err.contains(QLatin1String("units sync"))) << away.err.toStdString();
    // Besides c.cfg, the run leaves a copy in the backups folder. That copy is what the sync picks
    // up later.
    EXPECT_EQ(backups().list().size(), before + 1);
    // A write while the registry is away: its journal entry waits for the sync too.
    const CliOutput awayWrite =
        run(awayRoute +
            QStringList{QStringLiteral("numbers"), QStringLiteral("clear"), QStringLiteral("7")});
    // The write to the unit succeeds in the same way, and the message names the journal instead of
    // the backup.
    EXPECT_EQ(awayWrite.exitCode, 0);
    EXPECT_TRUE(awayWrite.err.contains(QLatin1String("not entered")))
        << awayWrite.err.toStdString();
    EXPECT_TRUE(awayWrite.err.contains(QLatin1String("units sync"))) << awayWrite.err.toStdString();
    // The first pass takes in the one waiting backup and the one waiting journal entry; the second
    // must find nothing left, or entries would multiply with each sync.
    for (int sync = 0; sync < 2; ++sync) {
        const QJsonObject synced = runJson({QStringLiteral("units"), QStringLiteral("sync")});
        EXPECT_EQ(synced.value(QLatin1String("recorded")).toInt(), sync == 0 ? 1 : 0) << sync;
        EXPECT_EQ(synced.value(QLatin1String("journalEntered")).toInt(), sync == 0 ? 1 : 0) << sync;
    }
    const QJsonArray entered = runJson({QStringLiteral("journal"), QStringLiteral("Chata")})
                                   .value(QLatin1String("journal"))
                                   .toArray();
    ASSERT_EQ(entered.size(), 4); // numbers set twice, the restore, the clear
    // The journal starts with its newest entries: the oldest one is about slot 5 and could not
    // mention this number.
    EXPECT_FALSE(entered[0]
                     .toObject()
                     .value(QLatin1String("changes"))
                     .toVariant()
                     .toStringList()
                     .filter(QStringLiteral("+420777000111"))
                     .isEmpty());
    // The backup made while the registry was away carries the reason "imported", as it came in
    // through the sync and not through its own run.
    EXPECT_EQ(reasons(runJson(
                  {QStringLiteral("units"), QStringLiteral("show"), QStringLiteral("Chata")})),
              (QStringList{QStringLiteral("before-write"), QStringLiteral("by-hand"),
                           QStringLiteral("imported")}));
}

// Relay units run side by side, each on a thread of its own, record their
// backups in one registry: every one arrives.
TEST_F(RegistryCli, FleetOnThreadsRecordsEveryBackup) {
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--unit-per-id")}));
    const QStringList route{QStringLiteral("--relay"), relay.address(),
                            QStringLiteral("--quick-waits")};
    // Only unit-1 is asked for its IMEI, which is enough to register the gate for the whole fleet,
    // as the simulated units have it in common.
    const CliOutput info =
        run(route + QStringList{QStringLiteral("--user-id"), QStringLiteral("unit-1"),
                                QStringLiteral("info"), QStringLiteral("-t"), QStringLiteral("-f"),
                                QStringLiteral("imei")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    add({QStringLiteral("Brána"), QStringLiteral("--imei"), info.out.trimmed()});
    QString list;
    constexpr int units = 6;
    for (int i = 1; i <= units; ++i)
        list += QStringLiteral("unit-%1\n").arg(i);
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), list.toUtf8()));
    // As many jobs as units, so all six may record at the same moment. The {name} in the file name
    // gives each unit a file of its own, where a fixed name would make them overwrite one another.
    const CliOutput fleet =
        run(route + QStringList{QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                                QStringLiteral("--jobs"), QStringLiteral("6"),
                                QStringLiteral("backup"), file(QStringLiteral("{name}.cfg"))});
    ASSERT_EQ(fleet.exitCode, 0) << fleet.err.toStdString();
    EXPECT_TRUE(fleet.err.isEmpty()) << fleet.err.toStdString();
    // The simulated units share their IMEI: all their backups are the gate's.
    EXPECT_EQ(reasons(runJson(
                  {QStringLiteral("units"), QStringLiteral("show"), QStringLiteral("Brána")})),
              QStringList(units, QStringLiteral("fleet-run")));
}

// Units taken in from a units list have no IMEI yet. Run over the registry,
// each one's backup and write go under it, and it learns its IMEI then,
// rather than being read and recorded nowhere.
TEST_F(RegistryCli, RegistryRunRecordsUnderAUnitWithoutItsImeiYet) {
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--unit-per-id")}));
    // The line gives a relay id and a name but no IMEI, so the runs below cannot find the record
    // by IMEI alone.
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), "unit-1  Chata\n"));
    ASSERT_EQ(
        run({QStringLiteral("units"), QStringLiteral("import"), file(QStringLiteral("units.txt"))})
            .exitCode,
        0);
    // The units come from the registry, but their records have no server, so the relay's address
    // is given on the command line.
    const QStringList fleet{QStringLiteral("--relay"), relay.address(),
                            QStringLiteral("--quick-waits"), QStringLiteral("--units"),
                            QStringLiteral("@registry")};
    const CliOutput backup =
        run(fleet + QStringList{QStringLiteral("backup"), file(QStringLiteral("{name}.cfg"))});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    const CliOutput written =
        run(fleet + QStringList{QStringLiteral("numbers"), QStringLiteral("set"),
                                QStringLiteral("5"), QStringLiteral("+420603555111")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();

    // Asks the unit directly, past the registry, to have an independent value for comparison with
    // the IMEI that the record has learned.
    const CliOutput info =
        run({QStringLiteral("--relay"), relay.address(), QStringLiteral("--quick-waits"),
             QStringLiteral("--user-id"), QStringLiteral("unit-1"), QStringLiteral("info"),
             QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("imei")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonObject shown =
        runJson({QStringLiteral("units"), QStringLiteral("show"), QStringLiteral("Chata")});
    EXPECT_EQ(shown.value(QLatin1String("imei")).toString(), info.out.trimmed())
        << QJsonDocument(shown).toJson().toStdString();
    // Comparing the whole list shows that the backup was recorded once under Chata, and that the
    // write added no second one.
    EXPECT_EQ(reasons(shown), QStringList{QStringLiteral("fleet-run")});
    EXPECT_EQ(runJson({QStringLiteral("journal"), QStringLiteral("Chata")})
                  .value(QLatin1String("journal"))
                  .toArray()
                  .size(),
              1);
}

// Two processes adding units to one registry at once: every row arrives.
TEST_F(RegistryCli, TwoProcessesAtOnceLoseNoRows) {
    constexpr int each = 150;
    // Makes the registry before the two processes start, so they compete over adding rows and not
    // over creating the file.
    ASSERT_EQ(run({QStringLiteral("units"), QStringLiteral("list")}).exitCode, 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // run() is not used here because it returns only after its process has ended, so the data
    // folder has to be put into the environment by hand.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess processes[2];
    for (int p = 0; p < 2; ++p) {
        QString list;
        // The process number is part of the id, which keeps the two lists disjoint; 2 times 150
        // rows are expected at the end.
        for (int i = 0; i < each; ++i)
            list += QStringLiteral("ID-%1-%2  unit %1 %2\n").arg(p).arg(i);
        const QString path = file(QStringLiteral("units-%1.txt").arg(p));
        ASSERT_TRUE(writeAll(path, list.toUtf8()));
        processes[p].setProcessEnvironment(environment);
        // This loop only starts the processes; waiting here would run them one after the other and
        // test nothing about competing writers.
        processes[p].start(QStringLiteral(VELACONF_CLI_PATH),
                           {QStringLiteral("units"), QStringLiteral("import"), path});
    }
    for (QProcess& process : processes) {
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    const QJsonArray units = runJson({QStringLiteral("units"), QStringLiteral("list")})
                                 .value(QLatin1String("units"))
                                 .toArray();
    EXPECT_EQ(units.size(), 2 * each);
}

// drift: each registry unit, reached by the route its record gives, against
// its latest backup; a unit written after its backup differs.
TEST_F(RegistryCli, DriftFindsTheUnitChangedAfterItsBackup) {
    RelaySim relay;
    ASSERT_TRUE(relay.start());
    const QString userId = QStringLiteral("KW7096Q");
    const QStringList route{QStringLiteral("--relay"), relay.address(), QStringLiteral("--user-id"),
                            userId, QStringLiteral("--quick-waits")};
    const CliOutput info = run(route + QStringList{QStringLiteral("info"), QStringLiteral("-t"),
                                                   QStringLiteral("-f"), QStringLiteral("imei")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // The record gets the relay id and the server because drift is called without a route and has
    // to find the unit through its record.
    add({QStringLiteral("Brána"), QStringLiteral("--imei"), info.out.trimmed(),
         QStringLiteral("--relay-id"), userId, QStringLiteral("--relay-server"), relay.address()});
    const QStringList drift{QStringLiteral("--quick-waits"), QStringLiteral("drift")};

    // No backup yet: trouble, not "the same".
    EXPECT_EQ(run(drift).exitCode, 3);
    ASSERT_EQ(run(route + QStringList{QStringLiteral("backup"), file(QStringLiteral("gate.cfg"))})
                  .exitCode,
              0);
    const CliOutput same = run(drift);
    // Nothing was written since the backup, so unit and backup agree and the exit code is 0.
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();

    ASSERT_EQ(run(route + QStringList{QStringLiteral("numbers"), QStringLiteral("set"),
                                      QStringLiteral("3"), QStringLiteral("+420603555111")})
                  .exitCode,
              0);
    // Exit 1 stands for a difference found, which is a result and not trouble. The JSON is printed
    // all the same.
    const QJsonObject changed = runJson(drift, 1);
    const QJsonArray units = changed.value(QLatin1String("units")).toArray();
    ASSERT_EQ(units.size(), 1);
    const QJsonObject gate = units[0].toObject();
    EXPECT_EQ(gate.value(QLatin1String("unit")).toString(), QStringLiteral("Brána"));
    EXPECT_TRUE(gate.value(QLatin1String("differs")).toBool());
    const QJsonArray differences = gate.value(QLatin1String("differences")).toArray();
    ASSERT_FALSE(differences.isEmpty());
    const QJsonObject slot = differences[0].toObject();
    EXPECT_EQ(slot.value(QLatin1String("slot")).toInt(), 3);
    // Inside a difference the key "unit" holds the value now in the unit, while one level up the
    // same key holds the unit's name. The slot is 3, counted as on the command line that set it.
    EXPECT_EQ(slot.value(QLatin1String("unit")).toString(), QStringLiteral("+420603555111"));

    // A unit the registry has no way to reach is said and counts as trouble;
    // a filter leaves it out.
    add({QStringLiteral("Kotelna"), QStringLiteral("--place"), QStringLiteral("sklep")});
    const CliOutput unreachable = run(drift);
    // Brána still differs, which alone would give 1. The unit that cannot be reached raises the
    // result to 3, so trouble outranks a difference.
    EXPECT_EQ(unreachable.exitCode, 3);
    EXPECT_TRUE(unreachable.err.contains(QLatin1String("Kotelna: the registry has neither")))
        << unreachable.err.toStdString();
    // When it is the only unit chosen, its line is the whole story: the
    // registry did list a unit, so no "lists no unit" beside it.
    const CliOutput onlyUnreachable =
        run({QStringLiteral("--quick-waits"), QStringLiteral("--units"),
             QStringLiteral("@registry:kotel"), QStringLiteral("drift")});
    EXPECT_EQ(onlyUnreachable.exitCode, 3);
    const QStringList said = onlyUnreachable.err.split(u'\n', Qt::SkipEmptyParts);
    // Counting the lines, and not just searching them, is what catches a second message beside the
    // expected one.
    ASSERT_EQ(said.size(), 1) << onlyUnreachable.err.toStdString();
    EXPECT_TRUE(said[0].contains(QLatin1String("Kotelna: the registry has neither")));
    // With Kotelna filtered out only Brána is compared, and the code falls back from 3 to 1.
    EXPECT_EQ(run({QStringLiteral("--quick-waits"), QStringLiteral("--units"),
                   QStringLiteral("@registry:brá"), QStringLiteral("drift")})
                  .exitCode,
              1);
    // A registry that cannot be opened gives the same code here as for who-has, distinct from the
    // 3 for a unit that is out of reach.
    EXPECT_EQ(run({QStringLiteral("--registry"), QStringLiteral("postgresql://u:secret@h/db"),
                   QStringLiteral("--quick-waits"), QStringLiteral("drift")})
                  .exitCode,
              6);
}
