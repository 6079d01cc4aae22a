// SPDX-License-Identifier: GPL-3.0-or-later
// set and numbers set that stop half-way (the unit keeps other bytes than it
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

} // namespace

TEST(CliWayBack, SingleFieldWritesThatStopHalfWayNameTheCommandThatPutsTheUnitBack) {
    QTemporaryDir folder;
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    ASSERT_TRUE(writeAll(passwordFile, password + '\n'));
    // velaconf-cli on the PATH, for the shell that runs the printed line.
    const QString bin = folder.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(
        QFile::link(QStringLiteral(VELACONF_CLI_PATH), bin + QStringLiteral("/velaconf-cli")));
    const QString path = QStringLiteral("PATH=") + bin + u':' + qEnvironmentVariable("PATH");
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
    const QString english = QStringLiteral("to put back what was there:\n  ");
    const QString czech = QStringLiteral("co v jednotce bylo, vrátíte příkazem:\n  ");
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

        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("VELACONF_PASSWORD"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.insert(QStringLiteral("LC_ALL"), QLatin1String(c.locale));
        for (const QString& variable : c.access.variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(VELACONF_CLI_PATH),
                  route + c.access.options +
                      (c.json ? QStringList{QStringLiteral("--json")} : QStringList()) + c.command);
        cli.closeWriteChannel();
        if (c.ctrlCAt != 0) {
            // The unit is paused meanwhile, so the write is still in flight when the signal comes.
            ASSERT_TRUE(unit->writeSeen(c.ctrlCAt));
            ::kill(static_cast<pid_t>(unit->pid()), SIGSTOP);
            ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
            ::kill(static_cast<pid_t>(unit->pid()), SIGCONT);
        }
        ASSERT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        const QString err = QString::fromUtf8(cli.readAllStandardError());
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
