// SPDX-License-Identifier: GPL-3.0-or-later
// set, numbers set and numbers import that stop half-way (the unit keeps other bytes than it
// was sent, or Ctrl-C): the error names the command that puts back what the
// unit held a moment before, in the words a shell reads, and in --json; run
// as printed, that command gives the unit its memory back.
#include "cli/WayBack.h"
#include "CliRig.h"
#include "cli/CommandLine.h"
#include "device/NumberListBlock.h"
#include "sim/MemoryMap.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray password = "4711";
// Quotes, blanks, a dollar and a letter of the code page: each must reach
// the shell as it is.
const QByteArray heldName = "Kotelna 'U L\xEDpy' $HOME";
const QString heldNameWord = QStringLiteral("userName=Kotelna 'U Lípy' $HOME");
const QString heldNameQuoted = QStringLiteral("userName='Kotelna '\\''U Lípy'\\'' $HOME'");

uint32_t slotAddress(int slot) {
    return MemoryMap::numberList + static_cast<uint32_t>(slot - 1) * MemoryMap::numberSlotSize;
}

uint32_t flagsAddress(int slot) {
    return MemoryMap::numberFlags + static_cast<uint32_t>(slot - 1);
}

// A unit with a password, a name that needs quoting, a closure time of 30 s,
// a GPRS byte that is no tick (2), slot 17 in use and slot 18 empty.
DeviceMemory unitBefore() {
    DeviceMemory memory = DeviceMemory::initialContents();
    putText(memory, MemoryMap::password, password);
    putText(memory, MemoryMap::configuration, heldName);
    const uint8_t closure[2] = {30, 0};
    memory.write(MemoryMap::configuration + 192, closure, 2);
    const uint8_t gprs = 2;
    memory.write(MemoryMap::configuration + 197, &gprs, 1);
    putText(memory, slotAddress(17), "+420777123456");
    const uint8_t flags17 = NumberFlag::output1 | NumberFlag::programAOutput2;
    memory.write(flagsAddress(17), &flags17, 1);
    const std::vector<uint8_t> empty(MemoryMap::numberSlotSize, 0);
    memory.write(slotAddress(18), empty.data(), empty.size());
    const uint8_t none = 0;
    memory.write(flagsAddress(18), &none, 1);
    return memory;
}

QString hex(uint32_t address) {
    return QStringLiteral("0x%1").arg(address, 0, 16);
}

// The first write at address answered late, so that Ctrl-C comes while it is in flight.
QStringList lateWriteAt(uint32_t address) {
    return {QStringLiteral("--late-to"),
            QStringLiteral("kind=memory,cmd=w,at=%1,first=1,ms=1500").arg(hex(address))};
}

// The writes at address acknowledged, with the first byte of their data stored as a 'Z'.
QStringList keptOtherAt(uint32_t address) {
    return {QStringLiteral("--store-other"),
            QStringLiteral("kind=memory,cmd=w,at=%1,byte=0:0x5A").arg(hex(address))};
}

// PATH=… with velaconf-cli first, for the shell that runs the printed line;
// empty when it could not be linked into folder.
QString pathWithCli(const QTemporaryDir& folder) {
    const QString bin = folder.filePath(QStringLiteral("bin"));
    if (!QDir().mkpath(bin) ||
        !QFile::link(QStringLiteral(VELACONF_CLI_PATH), bin + QStringLiteral("/velaconf-cli")))
        return {};
    return QStringLiteral("PATH=") + bin + u':' + qEnvironmentVariable("PATH");
}

// What comes before the way back in each language.
const QString english = QStringLiteral("to put back what was there:\n  ");
const QString czech = QStringLiteral("co v jednotce bylo, vrátíte příkazem:\n  ");

// velaconf-cli with the arguments against the unit, in the locale, with the
// variables ("NAME=value") in its environment. With ctrlCAt, Ctrl-C comes once
// the unit has the write at that address, while the unit is paused, so that
// the write is still in flight when the signal comes.
CliOutput runStopped(const SimUnit& unit, const QStringList& arguments,
                     const QStringList& variables, const char* locale, uint32_t ctrlCAt) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VELACONF_PASSWORD"));
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(VELACONF_CLI_PATH), arguments);
    cli.closeWriteChannel();
    CliOutput output;
    if (ctrlCAt != 0) {
        if (!unit.writeSeen(ctrlCAt)) {
            cli.kill();
            cli.waitForFinished();
            output.err = QStringLiteral("the unit never had the write");
            return output;
        }
        ::kill(static_cast<pid_t>(unit.pid()), SIGSTOP);
        ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
        ::kill(static_cast<pid_t>(unit.pid()), SIGCONT);
    }
    if (!cli.waitForFinished(120000)) {
        cli.kill();
        cli.waitForFinished();
        output.err = QStringLiteral("velaconf-cli did not end");
        return output;
    }
    output.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    output.out = QString::fromUtf8(cli.readAllStandardOutput());
    output.err = QString::fromUtf8(cli.readAllStandardError());
    return output;
}

} // namespace

TEST(CliWayBack, SingleFieldWritesThatStopHalfWayNameTheCommandThatPutsTheUnitBack) {
    QTemporaryDir folder;
    const QString path = pathWithCli(folder);
    ASSERT_FALSE(path.isEmpty());
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    ASSERT_TRUE(writeAll(passwordFile, password + '\n'));
    const QString environmentPassword =
        QStringLiteral("VELACONF_PASSWORD=") + QString::fromLatin1(password);

    // Where the password comes from: the way back takes it from the same
    // place, and one given on the command line is read from standard input.
    struct Access {
        QStringList options;   // of the write
        QStringList variables; // of the write and the way back
        QStringList wayBack;   // the options the way back has for it
        QByteArray input;      // what the way back is given on standard input
    };
    const Access onCommandLine{{QStringLiteral("--password"), QString::fromLatin1(password)},
                               {},
                               {QStringLiteral("--password"), QStringLiteral("-")},
                               password + '\n'};
    const Access fromFile{{QStringLiteral("--password-file"), passwordFile},
                          {},
                          {QStringLiteral("--password-file"), passwordFile},
                          {}};
    const Access fromEnvironment{{}, {environmentPassword}, {}, {}};

    const QStringList setName{QStringLiteral("set"), QStringLiteral("userName=Sklep"),
                              QStringLiteral("output1ClosureTime=45")};
    const QStringList setSlot17{QStringLiteral("numbers"), QStringLiteral("set"),
                                QStringLiteral("17"),      QStringLiteral("602111"),
                                QStringLiteral("--flags"), QStringLiteral("out2")};
    const struct {
        const char* name;
        Access access;
        QStringList command;
        QStringList fault;
        uint32_t ctrlCAt; // Ctrl-C once the unit has this write; 0: none
        int exitCode;
        bool json;
        const char* locale;
        // The way back after its route and password options, as argv and as
        // the shell line prints it; none: no command can name what was held.
        QStringList wayBack;
        QString wayBackLine;
        int emptiedSlot; // the way back leaves the page's empty-slot mark there
    } cases[] = {
        {"set that the unit does not keep",
         onCommandLine,
         setName,
         keptOtherAt(MemoryMap::configuration),
         0,
         4,
         false,
         "C.UTF-8",
         {QStringLiteral("set"), heldNameWord, QStringLiteral("output1ClosureTime=30")},
         QStringLiteral("set ") + heldNameQuoted + QStringLiteral(" output1ClosureTime=30"),
         0},
        {"set stopped by Ctrl-C",
         fromEnvironment,
         setName,
         lateWriteAt(MemoryMap::configuration),
         MemoryMap::configuration,
         130,
         true,
         "C.UTF-8",
         {QStringLiteral("set"), heldNameWord, QStringLiteral("output1ClosureTime=30")},
         {},
         0},
        {"numbers set that the unit does not keep",
         fromFile,
         setSlot17,
         keptOtherAt(slotAddress(17)),
         0,
         4,
         false,
         "C.UTF-8",
         {QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("17"),
          QStringLiteral("+420777123456"), QStringLiteral("--flags"),
          QStringLiteral("out1,progA_out2")},
         QStringLiteral("numbers set 17 +420777123456 --flags out1,progA_out2"),
         0},
        {"numbers set stopped by Ctrl-C, in Czech",
         fromFile,
         setSlot17,
         lateWriteAt(slotAddress(17)),
         slotAddress(17),
         130,
         false,
         "cs_CZ.UTF-8",
         {QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("17"),
          QStringLiteral("+420777123456"), QStringLiteral("--flags"),
          QStringLiteral("out1,progA_out2")},
         QStringLiteral("numbers set 17 +420777123456 --flags out1,progA_out2"),
         0},
        {"numbers set of an empty slot stopped by Ctrl-C",
         fromEnvironment,
         {QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("18"),
          QStringLiteral("777000111"), QStringLiteral("--flags"), QStringLiteral("master")},
         lateWriteAt(slotAddress(18)),
         slotAddress(18),
         130,
         true,
         "C.UTF-8",
         {QStringLiteral("numbers"), QStringLiteral("clear"), QStringLiteral("18")},
         {},
         18},
        {"set of a field whose bytes are no value",
         fromEnvironment,
         {QStringLiteral("set"), QStringLiteral("gprs=0")},
         {QStringLiteral("--store-other"), QStringLiteral("kind=memory,cmd=w,at=%1-%2")
                                               .arg(hex(MemoryMap::configuration))
                                               .arg(hex(MemoryMap::configuration + 199))},
         0,
         4,
         true,
         "C.UTF-8",
         {},
         {},
         0},
    };
    const DeviceMemory before = unitBefore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir unitFolder;
        auto unit = std::make_unique<SimUnit>(unitFolder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit->start(&before, c.fault));
        const QStringList route{QStringLiteral("--port"), unit->link()};

        const CliOutput run = runStopped(
            *unit,
            route + c.access.options +
                (c.json ? QStringList{QStringLiteral("--json")} : QStringList()) + c.command,
            c.access.variables, c.locale, c.ctrlCAt);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        const QString& out = run.out;
        const QString& err = run.err;
        const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
        const QString error = c.json ? json.value(QLatin1String("error")).toString() : err;
        EXPECT_FALSE((out + err).contains(QString::fromLatin1(password)))
            << (out + err).toStdString();

        const QStringList wayBack = c.wayBack.isEmpty()
                                        ? QStringList()
                                        : QStringList{QStringLiteral("velaconf-cli")} + route +
                                              c.access.wayBack + c.wayBack;
        if (wayBack.isEmpty()) {
            EXPECT_FALSE(json.contains(QLatin1String("wayBack"))) << out.toStdString();
            EXPECT_TRUE(error.contains(
                QStringLiteral("what the unit held in gprs cannot be written back by any command")))
                << error.toStdString();
            EXPECT_TRUE(
                error.contains(QStringLiteral("no backup: what the unit held cannot be put back")))
                << error.toStdString();
            continue;
        }
        // The command as printed, run as printed.
        CliOutput putBack;
        const DeviceMemory after = unit->stop();
        unit = std::make_unique<SimUnit>(unitFolder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit->start(&after));
        if (c.json) {
            QStringList printed;
            for (const QJsonValue& word : json.value(QLatin1String("wayBack")).toArray())
                printed << word.toString();
            ASSERT_EQ(printed, wayBack) << out.toStdString();
            putBack = runCliWith(printed.mid(1), c.access.input, c.access.variables);
        } else {
            const QString line =
                QStringList(wayBack.mid(0, wayBack.size() - c.wayBack.size())).join(u' ') + u' ' +
                c.wayBackLine;
            const QString says =
                QLatin1String(c.locale) == QLatin1String("C.UTF-8") ? english : czech;
            ASSERT_TRUE(error.contains(says + line + u'\n') || error.endsWith(says + line))
                << error.toStdString();
            putBack = runCliUnder({QStringLiteral("/bin/sh"), QStringLiteral("-c"), line}, {},
                                  c.access.input, c.access.variables + QStringList{path});
        }
        EXPECT_EQ(putBack.exitCode, 0) << putBack.err.toStdString();
        const DeviceMemory putBackMemory = unit->stop();
        DeviceMemory expected = before;
        if (c.emptiedSlot != 0) {
            // The bytes after the mark's zero are the unit's own: only the text counts.
            const uint32_t at = slotAddress(c.emptiedSlot);
            for (uint32_t i = 0; i < MemoryMap::numberSlotSize; ++i) {
                const uint8_t byte = putBackMemory.at(at + i);
                expected.write(at + i, &byte, 1);
            }
            putText(expected, at, "x");
        }
        EXPECT_EQ(settingsBlocks(putBackMemory), settingsBlocks(expected));
    }
}

// What the shell makes of a printed line is the words it was made from,
// whatever marks they hold.
TEST(CliWayBack, ThePrintedLineIsReadByTheShellAsTheWordsItWasMadeOf) {
    const QStringList words{QStringLiteral("velaconf-cli"),
                            QStringLiteral("userName=it's $HOME `id`; rm -rf ~ && echo \"x\""),
                            QString(),
                            QStringLiteral("--port"),
                            QStringLiteral("/tmp/a b/com*?[1]"),
                            QStringLiteral("serverAddress=a\\b|c>d<e(f)g{h}#i!j"),
                            QStringLiteral("~user"),
                            QStringLiteral("userName=Kotelna U Lípy"),
                            QStringLiteral("=x y")};
    // printf repeats its format for each word: one word a line, each between brackets.
    const QString line = WayBack::shellLine(words);
    const CliOutput shell = runCliUnder(
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
         QStringLiteral("printf '[%s]\\n' ") + line.section(u' ', 1), QStringLiteral("sh")},
        {});
    EXPECT_EQ(shell.exitCode, 0) << shell.err.toStdString();
    QStringList read;
    for (const QString& word : words.mid(1))
        read << u'[' + word + u']';
    EXPECT_EQ(shell.out, read.join(u'\n') + u'\n') << line.toStdString();
}

// The restore after restore and image write, and the way back of set, reach
// the unit as the run did: the password's source, never the password.
TEST(CliWayBack, TheCommandKeepsTheRunsRouteEditionAndPasswordSource) {
    const AppSettings settings;
    const struct {
        const char* name;
        QStringList options;
        QStringList wayBack;
    } cases[] = {
        {"password typed",
         {QStringLiteral("--password"), QStringLiteral("s3cr")},
         {QStringLiteral("--port"), QStringLiteral("com3"), QStringLiteral("--password"),
          QStringLiteral("-")}},
        {"password from a file",
         {QStringLiteral("--password-file"), QStringLiteral("pw.txt")},
         {QStringLiteral("--port"), QStringLiteral("com3"), QStringLiteral("--password-file"),
          QStringLiteral("pw.txt")}},
        {"password from standard input, English unit",
         {QStringLiteral("--password"), QStringLiteral("-"), QStringLiteral("--edition"),
          QStringLiteral("en")},
         {QStringLiteral("--port"), QStringLiteral("com3"), QStringLiteral("--edition"),
          QStringLiteral("en"), QStringLiteral("--password"), QStringLiteral("-")}},
        {"password of the settings", {}, {QStringLiteral("--port"), QStringLiteral("com3")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedCommandLine parsed = parseCommandLine(
            QStringList{QStringLiteral("velaconf-cli"), QStringLiteral("--port"),
                        QStringLiteral("com3")} +
                c.options + QStringList{QStringLiteral("set"), QStringLiteral("ringTime=3")},
            settings, Edition::Language::english);
        ASSERT_EQ(parsed.action, ParsedCommandLine::Action::run) << parsed.text.toStdString();
        const UnitRoute route = UnitRoute::serialPort(QStringLiteral("com3"));
        const WayBack wayBack(parsed.invocation, settings, route);
        const QStringList start = QStringList{QStringLiteral("velaconf-cli")} + c.wayBack;
        EXPECT_EQ(wayBack.restore(QStringLiteral("b.cfg")).words,
                  (start + QStringList{QStringLiteral("restore"), QStringLiteral("b.cfg")}));
        SettingsImage held(*parsed.invocation.edition);
        SettingsImage wanted = held;
        held.configuration.setByte(ConfigurationBlock::ringTime, 5);
        wanted.configuration.setByte(ConfigurationBlock::ringTime, 3);
        EXPECT_EQ(wayBack.fields(held, wanted).words,
                  (start + QStringList{QStringLiteral("set"), QStringLiteral("ringTime=5")}));
    }
}

// numbers import that stops half-way: one command puts back every slot the
// import changed, from a file of what the unit held that the run keeps in the
// backups folder, readable only by its owner.
TEST(CliWayBack, ANumbersImportThatStopsHalfWayNamesOneImportOfWhatTheUnitHeld) {
    QTemporaryDir folder;
    const QString path = pathWithCli(folder);
    ASSERT_FALSE(path.isEmpty());
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    ASSERT_TRUE(writeAll(passwordFile, password + '\n'));
    // Slot 17 changed, 18 and 1999 filled; with --replace, slots 1 to 5 of
    // the unit emptied. The write goes by ascending address: the chunk of
    // slots 1 to 8 first, then that of 17 to 24, where it stops; slot 1999
    // and the flags are never reached.
    const QString csv = folder.filePath(QStringLiteral("import.csv"));
    ASSERT_TRUE(writeAll(csv, "slot,number,out1,out2,info_sms,master,progA_out1,progA_out2,"
                              "progB_out1,progB_out2\r\n"
                              "17,602111,0,1,0,0,0,0,0,0\r\n"
                              "18,777000111,0,0,0,1,0,0,0,0\r\n"
                              "1999,+420111222333,1,0,0,0,0,0,0,1\r\n"));
    // A data folder that cannot be made: its place is taken by a file.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    ASSERT_TRUE(writeAll(blocked + QStringLiteral("/velaconf"), "not a folder"));
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(dataHome.isEmpty());
    const QString backups = dataHome + QStringLiteral("/velaconf/backups/");

    const struct {
        const char* name;
        QString mode;
        QStringList fault;
        uint32_t ctrlCAt; // Ctrl-C once the unit has this write; 0: none
        int exitCode;
        bool json;
        const char* locale;
        QString dataHome;  // of the run; empty: the test's own
        QString notKept;   // the error when no file could be kept
        QList<int> listed; // the slots the file of what was held lists
    } cases[] = {
        {"replace, the unit does not keep a chunk",
         QStringLiteral("--replace"),
         keptOtherAt(slotAddress(17)),
         0,
         4,
         false,
         "C.UTF-8",
         {},
         {},
         {1, 2, 3, 4, 5, 17, 18, 1999}},
        {"listed only, stopped by Ctrl-C, in Czech",
         QStringLiteral("--listed-only"),
         lateWriteAt(slotAddress(17)),
         slotAddress(17),
         130,
         false,
         "cs_CZ.UTF-8",
         {},
         {},
         {17, 18, 1999}},
        {"replace stopped by Ctrl-C, --json",
         QStringLiteral("--replace"),
         lateWriteAt(slotAddress(17)),
         slotAddress(17),
         130,
         true,
         "C.UTF-8",
         {},
         {},
         {1, 2, 3, 4, 5, 17, 18, 1999}},
        {"no data folder to keep the file in",
         QStringLiteral("--replace"),
         keptOtherAt(slotAddress(17)),
         0,
         4,
         true,
         "C.UTF-8",
         blocked,
         QStringLiteral("what the unit held cannot be kept in ") + blocked +
             QStringLiteral("/velaconf/backups/numbers-unit-"),
         {}},
    };
    const DeviceMemory before = unitBefore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir unitFolder;
        auto unit = std::make_unique<SimUnit>(unitFolder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit->start(&before, c.fault));
        const QStringList route{QStringLiteral("--port"), unit->link(),
                                QStringLiteral("--password-file"), passwordFile};

        const QStringList variables =
            c.dataHome.isEmpty() ? QStringList()
                                 : QStringList{QStringLiteral("XDG_DATA_HOME=") + c.dataHome};
        const CliOutput run = runStopped(
            *unit,
            route + (c.json ? QStringList{QStringLiteral("--json")} : QStringList()) +
                QStringList{QStringLiteral("numbers"), QStringLiteral("import"), c.mode, csv},
            variables, c.locale, c.ctrlCAt);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        const QString& out = run.out;
        const QString& err = run.err;
        const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
        const QString error = c.json ? json.value(QLatin1String("error")).toString() : err;
        EXPECT_FALSE((out + err).contains(QString::fromLatin1(password)));
        if (!c.notKept.isEmpty()) {
            EXPECT_FALSE(json.contains(QLatin1String("wayBack"))) << out.toStdString();
            EXPECT_TRUE(error.contains(c.notKept)) << error.toStdString();
            EXPECT_TRUE(
                error.contains(QStringLiteral("no backup: what the unit held cannot be put back")))
                << error.toStdString();
            continue;
        }

        // One command: the run's route and password source, then the import.
        const QStringList start = QStringList{QStringLiteral("velaconf-cli")} + route +
                                  QStringList{QStringLiteral("numbers"), QStringLiteral("import"),
                                              QStringLiteral("--listed-only")};
        QStringList printed;
        if (c.json) {
            for (const QJsonValue& word : json.value(QLatin1String("wayBack")).toArray())
                printed << word.toString();
        } else {
            const QString says =
                QLatin1String(c.locale) == QLatin1String("C.UTF-8") ? english : czech;
            const qsizetype at = error.indexOf(says);
            ASSERT_GE(at, 0) << error.toStdString();
            printed = error.mid(at + says.size()).section(u'\n', 0, 0).split(u' ');
        }
        ASSERT_EQ(printed.size(), start.size() + 1) << printed.join(u' ').toStdString();
        EXPECT_EQ(printed.mid(0, start.size()), start);
        const QString kept = printed.back();
        EXPECT_TRUE(kept.startsWith(backups + QStringLiteral("numbers-unit-")) &&
                    kept.endsWith(QStringLiteral(".csv")))
            << kept.toStdString();
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(kept) & others, QFile::Permissions()) << kept.toStdString();
        // The file lists the slots the import changed, no other.
        QList<int> listed;
        const QList<QByteArray> rows = readAll(kept).split('\n');
        for (const QByteArray& row : rows.mid(1))
            if (!row.trimmed().isEmpty()) listed << row.split(',').front().toInt();
        EXPECT_EQ(listed, c.listed);

        const DeviceMemory after = unit->stop();
        EXPECT_NE(settingsBlocks(after), settingsBlocks(before)) << "nothing reached the unit";
        unit = std::make_unique<SimUnit>(unitFolder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit->start(&after));
        const CliOutput putBack =
            c.json
                ? runCliWith(printed.mid(1), {})
                : runCliUnder({QStringLiteral("/bin/sh"), QStringLiteral("-c"), printed.join(u' ')},
                              {}, {}, {path});
        EXPECT_EQ(putBack.exitCode, 0) << putBack.err.toStdString();
        const DeviceMemory putBackMemory = unit->stop();
        // Slot 18 held zeros: put back, it holds the page's empty-slot mark,
        // which reads as empty as well; every other byte is as it was.
        DeviceMemory expected = before;
        const uint32_t at = slotAddress(18);
        for (uint32_t i = 0; i < MemoryMap::numberSlotSize; ++i) {
            const uint8_t byte = putBackMemory.at(at + i);
            expected.write(at + i, &byte, 1);
        }
        putText(expected, at, "x");
        EXPECT_EQ(settingsBlocks(putBackMemory), settingsBlocks(expected));
        QFile::remove(kept);
    }
}
