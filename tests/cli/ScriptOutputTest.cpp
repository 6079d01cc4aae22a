// SPDX-License-Identifier: GPL-3.0-or-later
// What a script branches on and parses: diff's exit statuses as diff(1) has
// them, its JSON against the schema in the tree, lines that name every
// field, "-" for standard input and output, and -t/-f field output.
#include "CliRig.h"
#include "JsonSchemaCheck.h"
#include "sim/MemoryMap.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs the command line against simulated units and checks exit status, standard output and
// standard error. A typical test builds device memories, saves one as a settings file with
// settingsBlocks, starts a SimUnit on another and passes the unit's link to runCli, or to
// runCliWith when standard input matters. changedUnit supplies the differences that most of the
// tests expect, so its edits and the expected counts, captions and values further down must change
// together. Within a test the runs share a unit, so later checks rely on which earlier commands
// wrote to it; writeRequests is how the tests see that.
const QString quick = QStringLiteral("--quick-waits");

// Gives an empty object when the file cannot be opened or does not hold a JSON object, which the
// caller has to check before it validates anything against the result.
QJsonObject diffSchema() {
    QFile file(QStringLiteral(DIFF_SCHEMA_PATH));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void putByte(DeviceMemory& memory, uint32_t address, uint8_t value) {
    memory.write(address, &value, 1);
}

// Week-program bytes: seven hours a column, then seven minutes a column.
uint32_t minuteAddress(int column, int day) {
    // The 28 skips the hours: four columns of seven days. Column 0, day 2 is therefore weekProgram
    // + 28 + 0 + 2, byte 30 of the program, which the output names as the A start of Wednesday;
    // day 0 is Monday.
    return MemoryMap::weekProgram + 28 + 7 * static_cast<uint32_t>(column) +
           static_cast<uint32_t>(day);
}

// A unit that differs from the initial contents in one field of each kind.
DeviceMemory changedUnit() {
    // The five edits below make six differences, because the flags byte changes two ticks. Tests
    // count on six, so another edit here changes their totals.
    DeviceMemory memory = DeviceMemory::initialContents();
    putText(memory, MemoryMap::configuration, "Chata U Lesa"); // text
    putByte(memory, MemoryMap::configuration + 192, 77);       // count
    // Flag bytes are counted from 0 and numbers from 1, so offset 4 belongs to number 5. The value
    // is 0x0D, and against the initial contents it shows up as two differences, out1 and master.
    putByte(memory, MemoryMap::numberFlags + 4, 0x05 | 0x08);  // ticks
    // Only the minute is overwritten. The hour keeps its initial 6, so the time reads 06:99 on
    // this side and 06:30 on the other.
    putByte(memory, minuteAddress(0, 2), 99);                  // no time
    // Slot index 1 is the second slot, which the output calls number 2.
    putText(memory, MemoryMap::numberList + 1 * MemoryMap::numberSlotSize, "+420731554211");
    return memory;
}

// Finds the first difference with this field and slot. When none matches, the result is an empty
// object whose values are all undefined, so the caller's expectations fail instead of reading
// another entry.
QJsonObject objectWith(const QJsonArray& differences, const QString& field, int slot = 0) {
    for (const QJsonValue& value : differences) {
        const QJsonObject object = value.toObject();
        // toInt() gives 0 for a missing key, so the default slot 0 matches entries that carry no
        // slot at all, such as userName or programAStart.
        if (object.value(QLatin1String("field")).toString() == field &&
            object.value(QLatin1String("slot")).toInt() == slot)
            return object;
    }
    return {};
}

} // namespace

// Takes single units first, case by case, then lists of units that reuse the same two simulators,
// and last the statuses written to JSON. The list checks need agrees to still hold the initial
// contents, which is why its write requests are checked in between.
TEST(ScriptOutput, DiffExitsAsDiffDoes) {
    QTemporaryDir folder;
    const DeviceMemory initial = DeviceMemory::initialContents();
    const QString same = folder.filePath(QStringLiteral("same.cfg"));
    const QString other = folder.filePath(QStringLiteral("other.cfg"));
    const QString shortFile = folder.filePath(QStringLiteral("short.cfg"));
    ASSERT_TRUE(writeAll(same, settingsBlocks(initial)));
    ASSERT_TRUE(writeAll(other, settingsBlocks(changedUnit())));
    // One hundred bytes is too short for a settings file, so diff must report the file (3) and not
    // a difference (1).
    ASSERT_TRUE(writeAll(shortFile, QByteArray(100, '\0')));
    // diff reads and never writes: one unit answers every case, one stays silent.
    SimUnit agrees(folder.path(), QStringLiteral("agrees"));
    SimUnit silent(folder.path(), QStringLiteral("silent"));
    ASSERT_TRUE(agrees.start(&initial));
    ASSERT_TRUE(silent.start(&initial, {QStringLiteral("--silent")}));
    // Units are held by pointer, and link() is asked for only in the loop below, after both have
    // been started. An empty out means that nothing may reach standard output.
    const struct {
        const char* name;
        const SimUnit* unit;
        QStringList arguments;
        int exitCode;
        QString out; // the first line of standard output
    } cases[] = {
        {"agree",
         &agrees,
         {QStringLiteral("diff"), same},
         0,
         QStringLiteral("the unit and the file agree")},
        {"differ",
         &agrees,
         {QStringLiteral("diff"), other},
         1,
         QStringLiteral("user name: unit Zahradní chatka Nováků, file Chata U Lesa")},
        // restore answers 1 for a refused password: its dry run that finds
        // differences has done what it was asked.
        {"dry run that finds differences",
         &agrees,
         {QStringLiteral("--dry-run"), QStringLiteral("restore"), other},
         0,
         QStringLiteral("user name: unit Zahradní chatka Nováků, file Chata U Lesa")},
        {"wrong password",
         &agrees,
         {QStringLiteral("--password"), QStringLiteral("1234"), QStringLiteral("diff"), same},
         5,
         {}},
        {"silent unit", &silent, {quick, QStringLiteral("diff"), same}, 2, {}},
        {"file of the wrong size", &agrees, {QStringLiteral("diff"), shortFile}, 3, {}},
        {"no file",
         &agrees,
         {QStringLiteral("diff"), folder.filePath(QStringLiteral("none.cfg"))},
         3,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutput output =
            runCli(QStringList{QStringLiteral("--port"), c.unit->link()} + c.arguments);
        EXPECT_EQ(output.exitCode, c.exitCode) << output.err.toStdString();
        // Only the first line is compared: other.cfg differs in six fields, and the user name is
        // reported first.
        EXPECT_EQ(output.out.section(u'\n', 0, 0), c.out);
        // Statuses 0 and 1 are answers and must leave standard error empty; from 2 upwards the run
        // failed and has to say something there.
        EXPECT_EQ(output.err.isEmpty(), c.exitCode < 2) << output.err.toStdString();
    }
    // No case left the unit changed for the next one.
    EXPECT_EQ(agrees.writeRequests(), QStringList());

    // A fleet: 1 when a unit differs and none failed; a failure outranks a difference.
    SimUnit differs(folder.path(), QStringLiteral("differs"));
    const DeviceMemory changed = changedUnit();
    ASSERT_TRUE(differs.start(&changed));
    const QString twoUnits = folder.filePath(QStringLiteral("two.txt"));
    const QString threeUnits = folder.filePath(QStringLiteral("three.txt"));
    // One link a line. The order matters: the JSON checks below expect the agreeing unit at index
    // 0 and the differing one at index 1.
    ASSERT_TRUE(writeAll(twoUnits, (agrees.link() + u'\n' + differs.link() + u'\n').toUtf8()));
    ASSERT_TRUE(writeAll(
        threeUnits,
        (agrees.link() + u'\n' + differs.link() + u'\n' + silent.link() + u'\n').toUtf8()));
    EXPECT_EQ(
        runCli({quick, QStringLiteral("--units"), twoUnits, QStringLiteral("diff"), same}).exitCode,
        1);
    // The three units alone would give 0, 1 and 2, and the list as a whole exits with 2.
    EXPECT_EQ(runCli({quick, QStringLiteral("--units"), threeUnits, QStringLiteral("diff"), same})
                  .exitCode,
              2);

    // Each unit's status in the JSON and the summary file is the one it alone would exit with.
    const QString summary = folder.filePath(QStringLiteral("summary.json"));
    const CliOutput json =
        runCli({quick, QStringLiteral("--json"), QStringLiteral("--summary"), summary,
                QStringLiteral("--units"), twoUnits, QStringLiteral("diff"), same});
    EXPECT_EQ(json.exitCode, 1) << json.err.toStdString();
    QFile summaryFile(summary);
    ASSERT_TRUE(summaryFile.open(QIODevice::ReadOnly));
    // Standard output and the summary file are read the same way, each through its "units" array,
    // so one loop can check both.
    const QJsonArray lists[] = {
        QJsonDocument::fromJson(json.out.toUtf8()).object().value(QLatin1String("units")).toArray(),
        QJsonDocument::fromJson(summaryFile.readAll())
            .object()
            .value(QLatin1String("units"))
            .toArray()};
    for (const QJsonArray& list : lists) {
        // Asserted, not merely expected, because the lines below index entries 0 and 1 and would
        // read past the end of a shorter list.
        ASSERT_EQ(list.size(), 2);
        // Compared as a QJsonValue on purpose: a missing exitCode is undefined and fails here,
        // while toInt() would turn it into a passing 0.
        EXPECT_EQ(list[0].toObject().value(QLatin1String("exitCode")), QJsonValue(0));
        EXPECT_EQ(list[1].toObject().value(QLatin1String("exitCode")), QJsonValue(1));
    }
}

// The page shows an emptied slot with its mark; the file may hold no number
// there at all: both are the same empty slot, whichever side holds which.
TEST(ScriptOutput, DiffTakesTheEmptySlotMarkForAnEmptySlot) {
    QTemporaryDir folder;
    // Number 9 is slot index 8, as slots are counted from 0 in memory and from 1 in the output.
    const uint32_t slot9 = MemoryMap::numberList + 8 * MemoryMap::numberSlotSize;
    const DeviceMemory empty = DeviceMemory::initialContents();
    // Both variants start as copies of the same contents and change slot 9 alone, so that nothing
    // else can keep the two sides from agreeing.
    DeviceMemory marked = empty;
    putText(marked, slot9, "x");
    DeviceMemory numbered = empty;
    putText(numbered, slot9, "+420604111222");
    // The cases refer to the memories above without copying them, so those must outlive the table.
    const struct {
        const char* name;
        const DeviceMemory& unit;
        const DeviceMemory& file;
        int exitCode;
        QString out;
    } cases[] = {
        {"mark on the unit", marked, empty, 0, QStringLiteral("the unit and the file agree\n")},
        {"mark in the file", empty, marked, 0, QStringLiteral("the unit and the file agree\n")},
        {"mark against a number", marked, numbered, 1,
         QStringLiteral("number 9: unit x, file +420604111222\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.filePath(QStringLiteral("%1.cfg").arg(QLatin1String(c.name)));
        ASSERT_TRUE(writeAll(file, settingsBlocks(c.file)));
        // Created inside the loop so that each case starts with its own memory; the previous unit
        // is destroyed at the end of its turn, before the name is used again.
        SimUnit unit(folder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit.start(&c.unit));
        const CliOutput output =
            runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("diff"), file});
        EXPECT_EQ(output.exitCode, c.exitCode) << output.err.toStdString();
        // The whole output is compared, final newline included, so an extra difference line would
        // fail the case.
        EXPECT_EQ(output.out, c.out);
    }
}

TEST(ScriptOutput, DiffJsonFitsTheSchemaWithTypedValues) {
    const QJsonObject schema = diffSchema();
    // An empty object means the schema was not read, and the validation below would then prove
    // nothing.
    ASSERT_FALSE(schema.isEmpty()) << DIFF_SCHEMA_PATH;
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.cfg"));
    ASSERT_TRUE(writeAll(saved, settingsBlocks(DeviceMemory::initialContents())));
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    // Here the unit is the changed side and the file holds the initial contents, the reverse of
    // the exit status test, so "unit" carries the values from changedUnit.
    const DeviceMemory changed = changedUnit();
    ASSERT_TRUE(unit.start(&changed));

    for (const QStringList& command :
         {QStringList{QStringLiteral("diff"), saved},
          QStringList{QStringLiteral("--dry-run"), QStringLiteral("restore"), saved}}) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const CliOutput output = runCli(
            QStringList{QStringLiteral("--port"), unit.link(), QStringLiteral("--json")} + command);
        // diff exits with 1 here and the dry run with 0, although both find the same differences.
        // Anything higher is a failure, and its output is not worth parsing.
        ASSERT_LE(output.exitCode, 1) << output.err.toStdString();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(output.out.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << output.out.toStdString();
        EXPECT_EQ(schemaViolations(document.object(), schema), QStringList());
        EXPECT_TRUE(document.object().value(QLatin1String("differs")).toBool());
        // A script reads the status from the document as well as from the process.
        EXPECT_EQ(document.object().value(QLatin1String("exitCode")), QJsonValue(output.exitCode));

        const QJsonArray differences =
            document.object().value(QLatin1String("differences")).toArray();
        // User name, closure time, number 2, two ticks of number 5 and one start time.
        EXPECT_EQ(differences.size(), 6);
        // The whole object is compared, so a stray key, such as a slot on a field that has none,
        // fails as well.
        EXPECT_EQ(
            objectWith(differences, QStringLiteral("userName")),
            (QJsonObject{{QStringLiteral("block"), QStringLiteral("configuration")},
                         {QStringLiteral("field"), QStringLiteral("userName")},
                         {QStringLiteral("unit"), QStringLiteral("Chata U Lesa")},
                         {QStringLiteral("file"), QStringLiteral("Zahradní chatka Nováků")}}));
        const QJsonObject closure = objectWith(differences, QStringLiteral("output1ClosureTime"));
        // The value must be a JSON number, not its text.
        EXPECT_TRUE(closure.value(QLatin1String("unit")).isDouble());
        // Also catches a missing entry: both values would then be undefined and so equal.
        EXPECT_NE(closure.value(QLatin1String("unit")), closure.value(QLatin1String("file")));
        EXPECT_EQ(objectWith(differences, QStringLiteral("number"), 2).value(QLatin1String("unit")),
                  QJsonValue(QStringLiteral("+420731554211")));
        // Both ticks come from the single flags byte of number 5, yet each has to appear as its
        // own entry with true and false rather than as a bit mask.
        for (const char* flag : {"out1", "master"}) {
            const QJsonObject tick = objectWith(differences, QLatin1String(flag), 5);
            EXPECT_EQ(tick.value(QLatin1String("block")), QJsonValue(QStringLiteral("numbers")))
                << flag;
            EXPECT_EQ(tick.value(QLatin1String("unit")), QJsonValue(true)) << flag;
            EXPECT_EQ(tick.value(QLatin1String("file")), QJsonValue(false)) << flag;
        }
        const QJsonObject time = objectWith(differences, QStringLiteral("programAStart"));
        EXPECT_EQ(time.value(QLatin1String("day")), QJsonValue(QStringLiteral("wednesday")));
        // isNull() is true only for an explicit null; a missing key is undefined and fails. The
        // time 06:99 has no value to give, so the null goes together with "invalid" below, while
        // the file's side stays an ordinary time.
        EXPECT_TRUE(time.value(QLatin1String("unit")).isNull());
        EXPECT_TRUE(time.value(QLatin1String("file")).toString().contains(u':'));
        EXPECT_EQ(time.value(QLatin1String("invalid")), QJsonValue(true));
    }
}

// A Czech unit read in English words: the master number has no caption in
// the English edition's texts, and the lines still name it.
TEST(ScriptOutput, DiffLinesNameEveryFieldAndCallTheSidesUnitAndFile) {
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.cfg"));
    QByteArray file = settingsBlocks(DeviceMemory::initialContents());
    file[199] = 1; // the master-number option, first in the file's configuration block
    ASSERT_TRUE(writeAll(saved, file));
    DeviceMemory changed = changedUnit();
    // The unit gets 0 where the file has 1. The configuration block comes first in the file, so
    // offset 199 is the same byte in both, and this adds a seventh difference to the six of
    // changedUnit.
    putByte(changed, MemoryMap::configuration + 199, 0);
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start(&changed));
    // One unit and one file serve both languages, since a dry run leaves the unit as it was.
    for (const QString& locale : {QStringLiteral("C.UTF-8"), QStringLiteral("cs_CZ.UTF-8")}) {
        SCOPED_TRACE(locale.toStdString());
        const bool czech = locale.startsWith(QLatin1String("cs"));
        const CliOutput output =
            runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("--dry-run"),
                    QStringLiteral("restore"), saved},
                   locale);
        ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
        const QStringList lines = output.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 7) << output.out.toStdString();
        for (const QString& line : lines) {
            // The caption is what stands before the first ": ". A field without a name would leave
            // it empty or cut off after the number, as in "number 5, ", which the check for a
            // trailing comma or space catches.
            const QString caption = line.section(QStringLiteral(": "), 0, 0);
            EXPECT_FALSE(caption.isEmpty() || caption.endsWith(u',') || caption.endsWith(u' '))
                << line.toStdString();
            EXPECT_TRUE(
                line.contains(czech ? QStringLiteral(": jednotka ") : QStringLiteral(": unit ")))
                << line.toStdString();
            EXPECT_TRUE(
                line.contains(czech ? QStringLiteral(", soubor ") : QStringLiteral(", file ")))
                << line.toStdString();
        }
        EXPECT_TRUE(
            lines.contains(czech ? QStringLiteral("povolit master číslo: jednotka 0, soubor 1")
                                 : QStringLiteral("enable master number: unit 0, file 1")));
        EXPECT_TRUE(
            lines.contains(czech ? QStringLiteral("číslo 5, master číslo: jednotka 1, soubor 0")
                                 : QStringLiteral("number 5, master number: unit 1, file 0")));
        // A time that is none is still printed as stored, with a remark, so that the reader sees
        // which bytes the unit holds.
        EXPECT_TRUE(lines.contains(
            czech
                ? QStringLiteral(
                      "týdenní program, středa A začátek: jednotka 06:99 (není čas), soubor 06:30")
                : QStringLiteral(
                      "week program, Wednesday A start: unit 06:99 (no time), file 06:30")))
            << output.out.toStdString();
    }
}

// The steps build on each other: export the initial numbers, restore the changed settings, have a
// short input refused, then import the exported numbers and export again to see the first list
// return.
TEST(ScriptOutput, DashIsStandardInputOrOutputForEveryFile) {
    QTemporaryDir folder;
    const DeviceMemory initial = DeviceMemory::initialContents();
    const DeviceMemory changed = changedUnit();
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start(&initial));
    const QStringList route{QStringLiteral("--port"), unit.link()};

    const CliOutput backup =
        runCli(route + QStringList{QStringLiteral("backup"), QStringLiteral("-")});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // The output arrives as a QString, so the binary backup is checked by its length only,
    // toLatin1() giving one byte for each UTF-16 unit.
    EXPECT_EQ(backup.out.toLatin1().size(), settingsBlocks(initial).size());
    // Exported before anything is written. The file is the reference for the export to "-" and
    // later the input that undoes the restored number.
    const QString exported = folder.filePath(QStringLiteral("numbers.csv"));
    ASSERT_EQ(
        runCli(route + QStringList{QStringLiteral("numbers"), QStringLiteral("export"), exported})
            .exitCode,
        0);
    const CliOutput csv =
        runCli(route + QStringList{QStringLiteral("numbers"), QStringLiteral("export"),
                                   QStringLiteral("-")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.out.toUtf8(), readAll(exported));

    // The changed unit's settings from standard input: diff sees them, restore writes them.
    const QByteArray changedFile = settingsBlocks(changed);
    const CliOutput diff =
        runCliWith(route + QStringList{QStringLiteral("diff"), QStringLiteral("-")}, changedFile);
    EXPECT_EQ(diff.exitCode, 1) << diff.err.toStdString();
    const CliOutput restore =
        runCliWith(route + QStringList{QStringLiteral("--no-backup"), QStringLiteral("restore"),
                                       QStringLiteral("-")},
                   changedFile);
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    // Status 0 from the same input that gave 1 before shows that the restore reached the unit.
    EXPECT_EQ(
        runCliWith(route + QStringList{QStringLiteral("diff"), QStringLiteral("-")}, changedFile)
            .exitCode,
        0);
    // A short input is refused like a short file, and nothing is written.
    const QStringList writesBefore = unit.writeRequests();
    const CliOutput cut =
        runCliWith(route + QStringList{QStringLiteral("restore"), QStringLiteral("-")},
                   changedFile.left(1000));
    EXPECT_EQ(cut.exitCode, 3);
    // The message names the input as it was given, "-", along with the size it had.
    EXPECT_TRUE(cut.err.contains(QStringLiteral("-: 1000 bytes"))) << cut.err.toStdString();
    EXPECT_EQ(unit.writeRequests(), writesBefore);

    // The number list back from standard input, and the units list from it.
    const CliOutput imported =
        runCliWith(route + QStringList{QStringLiteral("--replace"), QStringLiteral("numbers"),
                                       QStringLiteral("import"), QStringLiteral("-")},
                   readAll(exported));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // No --port here: the link comes from the list on standard input, and the word after it,
    // north, is the name printed in the unit field.
    const CliOutput fleet =
        runCliWith({QStringLiteral("--units"), QStringLiteral("-"), QStringLiteral("-t"),
                    QStringLiteral("-f"), QStringLiteral("unit,imei"), QStringLiteral("info")},
                   (unit.link() + QStringLiteral(" north\n")).toUtf8());
    ASSERT_EQ(fleet.exitCode, 0) << fleet.err.toStdString();
    EXPECT_EQ(fleet.out, QStringLiteral("north:356938035643809\n"));
    const CliOutput again =
        runCli(route + QStringList{QStringLiteral("numbers"), QStringLiteral("export"),
                                   QStringLiteral("-")});
    EXPECT_EQ(again.out.toUtf8(), readAll(exported));

    // Standard input cannot be two files; standard output cannot carry JSON beside a file.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--units"), QStringLiteral("-"), QStringLiteral("diff"),
                      QStringLiteral("-")},
          route + QStringList{QStringLiteral("--json"), QStringLiteral("backup"),
                              QStringLiteral("-")}}) {
        const CliOutput refused = runCli(arguments);
        EXPECT_EQ(refused.exitCode, 64) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("exclude each other")));
    }
}

TEST(ScriptOutput, TerseAndChosenFields) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start());
    const QStringList route{QStringLiteral("--port"), unit.link()};
    const QString units = folder.filePath(QStringLiteral("units.txt"));
    // The name has a colon on purpose, because the colon also separates terse fields.
    ASSERT_TRUE(writeAll(units, (unit.link() + QStringLiteral(" north:1\n")).toUtf8()));
    // {name} is filled in for each unit; north:1 becomes north_1.cfg, with the colon replaced in
    // the file name but escaped as north\:1 in the terse output.
    const QString backups = folder.filePath(QStringLiteral("{name}.cfg"));
    // The cases cover a single field, an order of fields chosen by the caller, a table and a list
    // of units. In the table a column is as wide as its longest entry plus two spaces: STATE takes
    // seven places, so "off" is followed by four spaces.
    const struct {
        const char* name;
        QStringList arguments;
        QString out; // "%1": the test's folder
    } cases[] = {
        {"one field of info",
         route + QStringList{QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("imei"),
                             QStringLiteral("info")},
         QStringLiteral("356938035643809\n")},
        {"fields in the order chosen",
         route + QStringList{QStringLiteral("--terse"),
                             QStringLiteral("--fields=seconds,state,output"),
                             QStringLiteral("outputs")},
         QStringLiteral("0:off:1\n0:off:2\n")},
        {"a table of the chosen fields",
         route + QStringList{QStringLiteral("-f"), QStringLiteral("state,output"),
                             QStringLiteral("outputs")},
         QStringLiteral("STATE  OUTPUT\noff    1\noff    2\n")},
        {"a fleet's units, ':' escaped",
         {QStringLiteral("--units"), units, QStringLiteral("-t"), QStringLiteral("-f"),
          QStringLiteral("unit,result,file"), QStringLiteral("backup"), backups},
         QStringLiteral("north\\:1:ok:%1/north_1.cfg\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutput output = runCli(c.arguments);
        ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
        // replace() works in place, so it needs a copy of the constant expected text. The folder's
        // path is escaped as the program does it, in case the path itself contains a colon.
        EXPECT_EQ(output.out, QString(c.out).replace(
                                  QStringLiteral("%1"),
                                  QString(folder.path()).replace(u':', QStringLiteral("\\:"))));
    }
    // Arguments that contradict each other or name an unknown field. The last case is the backup
    // that worked above with --units: for a single unit it has no fields to print, so --terse is
    // refused.
    const struct {
        QStringList arguments;
        QString says;
    } refused[] = {
        {route + QStringList{QStringLiteral("-f"), QStringLiteral("imei,colour"),
                             QStringLiteral("info")},
         QStringLiteral("no field colour (the fields: firmware,imei,signal,clock)")},
        {route +
             QStringList{QStringLiteral("-t"), QStringLiteral("--json"), QStringLiteral("info")},
         QStringLiteral("--json and --terse exclude each other")},
        {route + QStringList{QStringLiteral("-t"), QStringLiteral("backup"), backups},
         QStringLiteral("--terse goes with info, outputs, ports, --units only")},
    };
    for (const auto& r : refused) {
        const CliOutput output = runCli(r.arguments);
        EXPECT_EQ(output.exitCode, 64);
        EXPECT_TRUE(output.err.contains(r.says)) << output.err.toStdString();
    }
    // Covers the whole test: neither the reading commands, nor the backup, nor the refused ones
    // may write to the unit.
    EXPECT_EQ(unit.writeRequests(), QStringList());
}
