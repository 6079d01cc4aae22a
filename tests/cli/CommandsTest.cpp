// SPDX-License-Identifier: GPL-3.0-or-later
// The unit's readings, its clock, its outputs and its number list through
// velaconf-cli, and the progress bar on a terminal.
#include "CliRig.h"
#include "sim/MemoryMap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixture for the commands run against one simulated unit. A test gets a temporary folder and a
// simulator of its own, so what it writes to the unit's memory or request log does not reach
// another test. The assertion in SetUp ends the test before its body when the simulator does not
// come up.
class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(unit.start(nullptr, simOptions())); }
    // SetUp asks for the options, not the constructor of unit, so the call reaches an override in
    // a derived fixture. An override replaces the whole list: nothing of these three values is
    // added to it.
    virtual QStringList simOptions() const {
        return {QStringLiteral("--firmware"), QStringLiteral("DGR-3 v4.01"),
                QStringLiteral("--imei"),     QStringLiteral("351234567890123"),
                QStringLiteral("--signal"),   QStringLiteral("17")};
    }
    // Puts the route to the fixture's unit before the arguments and returns once the program has
    // ended, so the request log can be read right after it. It runs in runCli's default locale; a
    // test of another language calls runCli itself.
    CliOutput cli(const QStringList& arguments) {
        return runCli(QStringList{QStringLiteral("--port"), unit.link()} + arguments);
    }
    QString file(const QString& name) const { return folder.filePath(name); }

    // Must stay declared before unit, whose initializer takes folder.path(). Members are destroyed
    // in reverse order, so the simulator is gone before its folder is removed.
    QTemporaryDir folder;
    SimUnit unit{folder.path(), QStringLiteral("unit")};
};

// The slot counts from zero while the CSV files count from one: slot 100 of a file is
// slotText(memory, 99). The text ends at the first zero byte, so a slot that starts with zero
// gives an empty string.
QString slotText(const DeviceMemory& memory, std::size_t slot) {
    // One byte longer than a slot and zeroed, so a number that fills the slot to its last byte
    // still ends in a zero.
    char text[MemoryMap::numberSlotSize + 1] = {};
    memory.read(MemoryMap::numberList + static_cast<uint32_t>(slot * MemoryMap::numberSlotSize),
                MemoryMap::numberSlotSize, reinterpret_cast<uint8_t*>(text));
    return QString::fromLatin1(text);
}

// The exit code stays -1 when the terminal could not be set up or the program was ended by a
// signal, so a check for 0 fails in both cases.
struct TerminalRun {
    int exitCode = -1;
    QByteArray terminal; // what went to standard error, a terminal
    QByteArray out;      // standard output, a file
};

// velaconf-cli with standard error on a pseudo-terminal, as at a console.
TerminalRun runOnTerminal(const QStringList& arguments, const QString& outPath) {
    // The child gets the slave end as its standard error and a file as its standard output, while
    // the parent collects from the master end what was drawn. Two separate targets let a test tell
    // which stream a text went to.
    TerminalRun run;
    // O_NOCTTY here and at the slave's open keeps the new terminal from becoming the controlling
    // terminal of the process that opens it.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
    // ptsname returns a pointer to storage that a later call may overwrite, so the name is copied
    // at once.
    const std::string slavePath = ptsname(master);
    // The program's path is both the file to execute and, by convention, its argument zero; the
    // caller's arguments follow it.
    std::vector<std::string> argv{VELACONF_CLI_PATH};
    for (const QString& argument : arguments)
        argv.push_back(argument.toStdString());
    const std::string out = outPath.toStdString();
    const pid_t child = fork();
    if (child == 0) {
        const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child reports a failed setup as 126 and a failed execv as 127, so the exit code seen
        // by the test tells the two apart. _exit leaves without running the exit handlers or
        // flushing the stdio buffers copied from the test process.
        if (slave < 0 || outFd < 0 || dup2(slave, STDERR_FILENO) < 0 ||
            dup2(outFd, STDOUT_FILENO) < 0)
            _exit(126);
        // execv takes an array of writable char pointers closed by a null pointer. These point
        // into the strings of argv, which must not change or go away before the call.
        std::vector<char*> pointers;
        for (std::string& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    // Read the terminal until the program has ended and nothing more comes.
    int status = -1;
    bool ended = false;
    // Reading goes on while the program runs, because a terminal buffers little and a program that
    // fills it would block and not come to its end. A wait of at most 100 ms per round leaves room
    // to ask whether the child has ended.
    for (;;) {
        pollfd readable{master, POLLIN, 0};
        // POLLIN is tested as well as the result, because poll also returns when the other end is
        // closed and there is nothing to read. That case has to fall through to the check of the
        // child.
        if (poll(&readable, 1, 100) > 0 && (readable.revents & POLLIN)) {
            char bytes[4096];
            const ssize_t got = read(master, bytes, sizeof bytes);
            if (got > 0) {
                run.terminal.append(bytes, got);
                // Goes straight back to poll, so output that is already waiting is taken in before
                // the child's state is looked at.
                continue;
            }
        }
        // The loop ends one quiet round after the child was seen to have ended, not at once. If
        // the program writes its last bytes and exits just after a poll timed out, waitpid sets
        // ended, the next round still reads those bytes, and the round after it leaves. Leaving
        // here also avoids a second waitpid for a child already collected.
        if (ended) break;
        ended = waitpid(child, &status, WNOHANG) == child;
    }
    close(master);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after the child has ended, when its standard output is complete.
    run.out = readAll(outPath);
    return run;
}

} // namespace

// The firmware, IMEI and signal expected here are the values simOptions gives the simulator. The
// same reading is checked as lines for people and as JSON for scripts.
TEST_F(CommandsTest, InfoAsTextAndAsJson) {
    const CliOutput text = cli({QStringLiteral("info")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    // An assertion and not an expectation, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 4) << text.out.toStdString();
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{QStringLiteral("firmware: DGR-3 v4.01"),
                           QStringLiteral("IMEI: 351234567890123"), QStringLiteral("signal: 17")}));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("clock: "))) << lines[3].toStdString();
    EXPECT_TRUE(text.err.isEmpty());

    const CliOutput json = cli({QStringLiteral("--json"), QStringLiteral("info")});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonObject result = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonObject info = result.value(QStringLiteral("info")).toObject();
    EXPECT_EQ(info.value(QStringLiteral("firmware")).toString(), QStringLiteral("DGR-3 v4.01"));
    EXPECT_EQ(info.value(QStringLiteral("imei")).toString(), QStringLiteral("351234567890123"));
    EXPECT_EQ(info.value(QStringLiteral("signal")).toString(), QStringLiteral("17"));
    // The time depends on when the test runs, so the check covers its form: a date and time that
    // parse in this fixed layout.
    EXPECT_TRUE(QDateTime::fromString(info.value(QStringLiteral("clock")).toString(),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid());
    EXPECT_EQ(result.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(result.value(QStringLiteral("unit")).toString(), QStringLiteral("unit"));
}

TEST_F(CommandsTest, ClockSetAtAGivenTimeAndOutputs) {
    // The bytes sent are plain binary numbers: 2031 - 2000 = 31 goes out as 1f, then 05 06 07 08
    // 09. Comparing the whole list of writes also shows that setting the clock takes a single
    // write.
    const CliOutput set = cli({QStringLiteral("clock"), QStringLiteral("set"),
                               QStringLiteral("--at"), QStringLiteral("2031-05-06 07:08:09")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, QStringLiteral("clock set to 2031-05-06 07:08:09\n"));
    // Year - 2000, month, day, hour, minute, second.
    EXPECT_EQ(unit.writeRequests(),
              QStringList{QStringLiteral("kind 2 w address 0 length 6 data 1f0506070809")});
    const CliOutput info = cli({QStringLiteral("--json"), QStringLiteral("info")});
    const QString clock = QJsonDocument::fromJson(info.out.toUtf8())
                              .object()
                              .value(QStringLiteral("info"))
                              .toObject()
                              .value(QStringLiteral("clock"))
                              .toString();
    // The seconds are left out because the clock may move on between the two runs. Set to
    // 07:08:09, it can advance 50 seconds before this prefix stops matching.
    EXPECT_TRUE(clock.startsWith(QStringLiteral("2031-05-06 07:08:"))) << clock.toStdString();

    const CliOutput outputs = cli({QStringLiteral("outputs")});
    ASSERT_EQ(outputs.exitCode, 0) << outputs.err.toStdString();
    EXPECT_EQ(outputs.out, QStringLiteral("output 1: off, 0 s\noutput 2: off, 0 s\n"));
    // Reading the outputs is a request of its own kind with no data; its log line still ends in
    // "data " with the space.
    EXPECT_EQ(unit.requests().last(), QStringLiteral("kind 11 r address 0 length 0 data "));
}

TEST_F(CommandsTest, NumbersExportAndImportTheWindowsCsv) {
    const QString exported = file(QStringLiteral("numbers.csv"));
    ASSERT_EQ(cli({QStringLiteral("numbers"), QStringLiteral("export"), exported}).exitCode, 0);
    const QString header = QStringLiteral("slot,number,out1,out2,info_sms,master,progA_out1,"
                                          "progA_out2,progB_out1,progB_out2");
    // The expected rows are the simulator's built-in list. Empty slots are left out, and lines end
    // in CR LF.
    EXPECT_EQ(QString::fromUtf8(readAll(exported)),
              header + QStringLiteral("\r\n"
                                      "1,+420603123456,1,1,1,1,0,0,0,0\r\n"
                                      "2,+420731554210,1,1,0,0,1,1,0,0\r\n"
                                      "3,602987001,1,0,0,0,0,0,0,0\r\n"
                                      "4,+420777100200,0,1,1,0,0,0,1,0\r\n"
                                      "5,800123456,0,0,1,0,0,0,0,0\r\n"));
    const QString every = file(QStringLiteral("every.csv"));
    ASSERT_EQ(cli({QStringLiteral("--all-slots"), QStringLiteral("numbers"),
                   QStringLiteral("export"), every})
                  .exitCode,
              0);
    // One header line and 2048 slots make 2049 line ends.
    EXPECT_EQ(readAll(every).count('\n'), 2049);

    // Semicolons and another column order, as a spreadsheet may save it.
    const QString edited = file(QStringLiteral("edited.csv"));
    ASSERT_TRUE(writeAll(edited, "number;slot;out1;out2;info_sms;master;progA_out1;progA_out2;"
                                 "progB_out1;progB_out2\n"
                                 "+420731554299;2;0;1;0;0;0;0;0;1\n"
                                 "+420600100100;100;1;0;0;0;0;0;0;0\n"
                                 ";5;0;0;0;0;0;0;0;0\n"));
    // With --listed-only the slots missing from the file keep their contents; slot 1 is checked
    // for that below.
    const CliOutput imported = cli({QStringLiteral("--listed-only"), QStringLiteral("numbers"),
                                    QStringLiteral("import"), edited});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Ends the simulator to get its memory, so no further command can be sent to the unit in this
    // test.
    const DeviceMemory memory = unit.stop();
    EXPECT_EQ(slotText(memory, 0), QStringLiteral("+420603123456"));
    EXPECT_EQ(slotText(memory, 1), QStringLiteral("+420731554299"));
    // The flag columns fill the byte from the lowest bit in the order of the exported header: out1
    // is 0x01, out2 0x02, and so on to progB_out2 at 0x80. Slot 2 has out2 and progB_out2 set:
    // 0x02 + 0x80 = 0x82.
    EXPECT_EQ(memory.at(MemoryMap::numberFlags + 1), 0x82);
    EXPECT_EQ(slotText(memory, 99), QStringLiteral("+420600100100"));
    EXPECT_EQ(memory.at(MemoryMap::numberFlags + 99), 0x01);
    // An empty number empties the slot with the page's mark.
    EXPECT_EQ(slotText(memory, 4), QStringLiteral("x"));
    // Emptying a slot clears its flags too.
    EXPECT_EQ(memory.at(MemoryMap::numberFlags + 4), 0x00);
}

// The unit's list holds slots 1 to 5. The file changes slot 2, fills slot
// 100 and empties slot 5; slots 1, 3 and 4 are not in it. What becomes of
// them is never taken for granted: without --replace or --listed-only the
// unit is only read, and both ways are counted.
TEST_F(CommandsTest, NumbersImportWritesOnlyTheWayChosen) {
    // The counts expected below follow from these three rows. Slot 100 was empty, so it is new;
    // slot 2 gets another number, so it is changed. Slot 5 is emptied either way, and --replace
    // also empties the unlisted slots 1, 3 and 4, which makes 4 against 1.
    const QString csv = file(QStringLiteral("three.csv"));
    ASSERT_TRUE(writeAll(csv, "slot,number,out1,out2,info_sms,master,progA_out1,progA_out2,"
                              "progB_out1,progB_out2\n"
                              "2,+420731554299,0,1,0,0,0,0,0,1\n"
                              "100,+420600100100,1,0,0,0,0,0,0,0\n"
                              "5,,0,0,0,0,0,0,0,0\n"));
    const QStringList import = {QStringLiteral("numbers"), QStringLiteral("import"), csv};
    int units = 0; // each run has a unit of its own, as the simulator starts it
    // Slot 4 stands for the unlisted slots together with its flags: out2, info_sms and progB_out1
    // give 0x02 + 0x04 + 0x40 = 0x46. It keeps them unless the whole list is replaced.
    const struct {
        const char* name;
        QStringList options;
        QString locale;
        int exitCode;
        QString out, err; // "%1" the file
        bool written;
        const char* first; // slots 1 and 4 afterwards
        const char* fourth;
        uint8_t fourthFlags;
    } cases[] = {
        {"no way chosen",
         {},
         QStringLiteral("C.UTF-8"),
         3,
         QString(),
         QStringLiteral("velaconf-cli: %1 (rows: 3): choose what becomes of the slots the file "
                        "does not list; nothing was sent\n"
                        "  --replace      replace the whole list: new: 1, changed: 1, emptied: 4\n"
                        "  --listed-only  change only the listed slots: new: 1, changed: 1, "
                        "emptied: 1\n"),
         false,
         "+420603123456",
         "+420777100200",
         0x46},
        {"no way chosen, Czech",
         {},
         QStringLiteral("cs_CZ.UTF-8"),
         3,
         QString(),
         QStringLiteral("velaconf-cli: %1 (řádků: 3): zvolte, co se má stát s pozicemi, které v "
                        "souboru nejsou; nic nebylo odesláno\n"
                        "  --replace      nahradit celý seznam: nové: 1, změněné: 1, "
                        "vyprázdněné: 4\n"
                        "  --listed-only  změnit jen uvedené pozice: nové: 1, změněné: 1, "
                        "vyprázdněné: 1\n"),
         false,
         "+420603123456",
         "+420777100200",
         0x46},
        {"replace",
         {QStringLiteral("--replace")},
         QStringLiteral("C.UTF-8"),
         0,
         QStringLiteral("whole number list replaced by %1 (rows: 3): new: 1, changed: 1, "
                        "emptied: 4\n"),
         QString(),
         true,
         "x",
         "x",
         0},
        {"listed only",
         {QStringLiteral("--listed-only")},
         QStringLiteral("C.UTF-8"),
         0,
         QStringLiteral("only the slots listed in %1 changed (rows: 3), the others kept: new: 1, "
                        "changed: 1, emptied: 1\n"),
         QString(),
         true,
         "+420603123456",
         "+420777100200",
         0x46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number makes the link, memory file and log differ from those of the fixture's unit
        // and of earlier runs in the same folder. A shared unit would carry one case's changes
        // into the next.
        SimUnit fresh(folder.path(), QStringLiteral("unit%1").arg(++units));
        ASSERT_TRUE(fresh.start());
        const CliOutput output = runCli(
            QStringList{QStringLiteral("--port"), fresh.link()} + c.options + import, c.locale);
        EXPECT_EQ(output.exitCode, c.exitCode);
        // replace changes the string it is called on, so it works on a copy of the constant case.
        EXPECT_EQ(output.out, QString(c.out).replace(QStringLiteral("%1"), csv));
        EXPECT_EQ(output.err, QString(c.err).replace(QStringLiteral("%1"), csv));
        EXPECT_EQ(!fresh.writeRequests().isEmpty(), c.written);
        // The list was read in every case: the counts need it.
        EXPECT_TRUE(fresh.requests().first().startsWith(QStringLiteral("kind 1 r address 2048 ")))
            << fresh.requests().first().toStdString();
        // Taken after the checks of the request log. The log shows whether something was sent; the
        // memory shows what it did to the slots.
        const DeviceMemory memory = fresh.stop();
        EXPECT_EQ(slotText(memory, 0), QLatin1String(c.first));
        EXPECT_EQ(slotText(memory, 3), QLatin1String(c.fourth));
        EXPECT_EQ(memory.at(MemoryMap::numberFlags + 3), c.fourthFlags);
        EXPECT_EQ(slotText(memory, 1),
                  c.written ? QStringLiteral("+420731554299") : QStringLiteral("+420731554210"));
        EXPECT_EQ(slotText(memory, 99), c.written ? QStringLiteral("+420600100100") : QString());
        // The file lists slot 5 with an empty number, so both ways leave the mark there; it keeps
        // its number when no way was chosen.
        EXPECT_EQ(slotText(memory, 4),
                  c.written ? QStringLiteral("x") : QStringLiteral("800123456"));
    }

    // For scripts: the counts of both ways, and the way taken.
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        SimUnit fresh(folder.path(), QStringLiteral("unit%1").arg(++units));
        ASSERT_TRUE(fresh.start());
        const QStringList way = chosen ? QStringList{QStringLiteral("--replace")} : QStringList{};
        const CliOutput output =
            runCli(QStringList{QStringLiteral("--port"), fresh.link(), QStringLiteral("--json")} +
                   way + import);
        // A missing choice gives the same exit code 3 with --json as without it, and the result
        // still goes to standard output as JSON.
        EXPECT_EQ(output.exitCode, chosen ? 0 : 3);
        const QJsonObject result = QJsonDocument::fromJson(output.out.toUtf8()).object();
        EXPECT_EQ(result.value(QStringLiteral("rows")).toInt(), 3);
        // A missing key gives -1 and not 0, so an absent count cannot pass for a count of zero.
        const auto counts = [&](const char* key) {
            const QJsonObject way = result.value(QLatin1String(key)).toObject();
            return QList<int>{way.value(QStringLiteral("new")).toInt(-1),
                              way.value(QStringLiteral("changed")).toInt(-1),
                              way.value(QStringLiteral("emptied")).toInt(-1)};
        };
        // Both sets of counts are expected whether or not a way was chosen, so a script can
        // compare them before it decides.
        EXPECT_EQ(counts("replace"), (QList<int>{1, 1, 4}));
        EXPECT_EQ(counts("listedOnly"), (QList<int>{1, 1, 1}));
        // Without a choice the expected text is empty, which a missing "mode" gives as well.
        EXPECT_EQ(result.value(QStringLiteral("mode")).toString(),
                  chosen ? QStringLiteral("replace") : QString());
        EXPECT_EQ(result.value(QStringLiteral("result")).toString(),
                  chosen ? QStringLiteral("ok") : QStringLiteral("bad input"));
        EXPECT_EQ(fresh.writeRequests().isEmpty(), !chosen);
    }
}

// A technician whose locale is Czech reads results, errors and help in
// Czech; what scripts read (JSON keys, result words, exit codes) stays as it is.
TEST_F(CommandsTest, SpeaksCzechInACzechLocale) {
    const QString czech = QStringLiteral("cs_CZ.UTF-8");
    // The route is spelled out because cli() takes no locale.
    const QStringList route = {QStringLiteral("--port"), unit.link()};
    const CliOutput info = runCli(route + QStringList{QStringLiteral("info")}, czech);
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QStringList lines = info.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << info.out.toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("signál: 17"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("hodiny: "))) << lines[3].toStdString();

    const CliOutput outputs = runCli(route + QStringList{QStringLiteral("outputs")}, czech);
    EXPECT_EQ(outputs.out, QStringLiteral("výstup 1: vypnuto, 0 s\nvýstup 2: vypnuto, 0 s\n"));

    // The fixture gives the simulator no password option, and this run with a password is refused.
    // The text in brackets names the step at which that happened.
    const CliOutput refused =
        runCli(route + QStringList{QStringLiteral("--password"), QStringLiteral("1234"),
                                   QStringLiteral("--json"), QStringLiteral("info")},
               czech);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(
        refused.errLines(),
        QStringList{QStringLiteral("velaconf-cli: jednotka odmítla heslo (čtení verze firmwaru)")});
    // With --json the error is reported twice: on standard error with the program's name before
    // it, and in the JSON without that name. The result word stays English while the error text
    // follows the locale.
    const QJsonObject result = QJsonDocument::fromJson(refused.out.toUtf8()).object();
    EXPECT_EQ(result.value(QStringLiteral("result")).toString(), QStringLiteral("refused"));
    EXPECT_EQ(result.value(QStringLiteral("error")).toString(),
              QStringLiteral("jednotka odmítla heslo (čtení verze firmwaru)"));

    // No port is given, so the missing file name is reported as a usage error, code 64, without a
    // unit being involved.
    const CliOutput usage = runCli({QStringLiteral("backup")}, czech);
    EXPECT_EQ(usage.exitCode, 64);
    EXPECT_EQ(usage.errLines(), QStringList{QStringLiteral(
                                    "velaconf-cli: příkazu backup chybí SOUBOR (viz velaconf-cli "
                                    "--help)")});
    const CliOutput help = runCli({QStringLiteral("--help")}, czech);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Použití: velaconf-cli TRASA")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("Návratový kód:")));
}

// Slows the simulator's answers so that a transfer lasts long enough for a progress bar to be
// drawn. The firmware, IMEI and signal options of the base fixture do not apply here.
class SlowUnitTest : public CommandsTest {
  protected:
    QStringList simOptions() const override {
        return {QStringLiteral("--delay"), QStringLiteral("20")};
    }
};

TEST_F(SlowUnitTest, ProgressBarOnlyOnATerminalAndNeverOnStandardOutput) {
    const QString history = file(QStringLiteral("history.txt"));
    const QStringList arguments = {QStringLiteral("--port"), unit.link(), QStringLiteral("history"),
                                   history};
    // The bar must show the total and the time left. The 12.0 KiB are 12288 bytes, which for the
    // 768 events reported below makes 16 bytes an event.
    const TerminalRun shown = runOnTerminal(arguments, file(QStringLiteral("out.txt")));
    EXPECT_EQ(shown.exitCode, 0) << shown.terminal.toStdString();
    EXPECT_TRUE(shown.terminal.contains("/12.0 KiB")) << shown.terminal.toStdString();
    EXPECT_TRUE(shown.terminal.contains(" left")) << shown.terminal.toStdString();
    // Compares the whole of standard output, so a piece of the bar that strayed into it would fail
    // the test.
    EXPECT_EQ(QString::fromUtf8(shown.out), QStringLiteral("wrote %1 (768 events)\n").arg(history));

    // The same run with the same terminal, so --quiet alone accounts for the missing bar. The
    // output file is truncated when it is opened again.
    const TerminalRun quiet = runOnTerminal(QStringList{QStringLiteral("--quiet")} + arguments,
                                            file(QStringLiteral("out.txt")));
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.terminal.isEmpty()) << quiet.terminal.toStdString();

    // Not a terminal: nothing on standard error either.
    const CliOutput piped = runCli(arguments);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();
}

// The same clock bytes read the same over the serial line and through the
// relay server: the day's name on both, in the words of the run's language.
TEST_F(CommandsTest, ClockReadsTheSameOnBothPathsWithTheDayInTheRunsLanguage) {
    RelaySim relay;
    ASSERT_TRUE(relay.start());
    // The same info command is run over both routes. The day's name is checked against the date
    // printed in the same line, so the check does not depend on the two routes showing the same
    // moment.
    const QStringList routes[] = {
        {QStringLiteral("--port"), unit.link()},
        {QStringLiteral("--relay"), relay.address(), QStringLiteral("--user-id"),
         QStringLiteral("ID-unit"), QStringLiteral("--quick-waits")},
    };
    const struct {
        QString locale;
        QString label;
        QStringList days; // Sunday first
    } languages[] = {
        {QStringLiteral("C.UTF-8"),
         QStringLiteral("clock"),
         {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
          QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
          QStringLiteral("Sat")}},
        {QStringLiteral("cs_CZ.UTF-8"),
         QStringLiteral("hodiny"),
         {QStringLiteral("Ne"), QStringLiteral("Po"), QStringLiteral("Út"), QStringLiteral("St"),
          QStringLiteral("Čt"), QStringLiteral("Pá"), QStringLiteral("So")}},
    };
    // Two spaces separate the year from the day's name. A match looks like "6.5. 2031  Tue
    // 07:08:09" and captures the day, the month, the year and the name, in that order.
    const QRegularExpression clock(
        QStringLiteral("^(\\d+)\\.(\\d+)\\. (\\d{4})  (\\S+) \\d\\d:\\d\\d:\\d\\d$"));
    for (const QStringList& route : routes) {
        for (const auto& language : languages) {
            SCOPED_TRACE((route.first() + u' ' + language.locale).toStdString());
            const CliOutput info =
                runCli(route + QStringList{QStringLiteral("info")}, language.locale);
            ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
            // value(3) gives an empty string when there are fewer lines, so the next assertion
            // fails with a message where an index would be out of range.
            const QString line = info.out.split(u'\n', Qt::SkipEmptyParts).value(3);
            ASSERT_TRUE(line.startsWith(language.label + QStringLiteral(": ")))
                << line.toStdString();
            // Takes what follows the first ": ". The colons inside the time have no space after
            // them and do not split it.
            const QRegularExpressionMatch match =
                clock.match(line.section(QStringLiteral(": "), 1));
            ASSERT_TRUE(match.hasMatch()) << line.toStdString();
            const QDate day(match.captured(3).toInt(), match.captured(2).toInt(),
                            match.captured(1).toInt());
            // An invalid date has to stop here: dayOfWeek would give 0 for it, which below would
            // pass as Sunday.
            ASSERT_TRUE(day.isValid()) << line.toStdString();
            // Qt counts Monday as 1 to Sunday as 7, and the remainder by 7 turns Sunday into 0,
            // the first entry of the list. For 6 May 2031, a Tuesday, it gives 2: "Tue" or "Út".
            EXPECT_EQ(match.captured(4), language.days.value(day.dayOfWeek() % 7))
                << line.toStdString();
        }
    }
}

// Outputs switched as the info page switches them: those not named stay as
// they are, and what the unit answers is what is printed.
TEST_F(CommandsTest, OutputsSetSwitchesTheNamedOutputsOnly) {
    // The steps build on each other and must keep their order: the second names output 2 alone and
    // expects output 1 still on with the 30 s from the first. They also cover the time with and
    // without its "s", and "ON" in capitals.
    const struct {
        QStringList changes;
        QString shown;
    } steps[] = {
        {{QStringLiteral("1=on,30s")}, QStringLiteral("output 1: on, 30 s\noutput 2: off, 0 s\n")},
        {{QStringLiteral("2=ON,5")}, QStringLiteral("output 1: on, 30 s\noutput 2: on, 5 s\n")},
        {{QStringLiteral("1=off"), QStringLiteral("2=off")},
         QStringLiteral("output 1: off, 0 s\noutput 2: off, 0 s\n")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.changes.join(u' ').toStdString());
        const CliOutput set =
            cli(QStringList{QStringLiteral("outputs"), QStringLiteral("set")} + step.changes);
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
        EXPECT_EQ(set.out, step.shown);
        // A separate run reads the outputs back, so the state is checked in the unit as well as in
        // the answer to the switching command.
        EXPECT_EQ(cli({QStringLiteral("outputs")}).out, step.shown);
    }
    // Three steps make three writes, although the last one names two outputs: both go out in one
    // request.
    EXPECT_EQ(unit.writeRequests().size(), 3);
    // Kept to show at the end that the refused commands sent nothing, not even a read.
    const QStringList before = unit.requests();
    for (const QString& wrong :
         {QStringLiteral("3=on"), QStringLiteral("1=maybe"), QStringLiteral("1=on,70000s")}) {
        const CliOutput refused = cli({QStringLiteral("outputs"), QStringLiteral("set"), wrong});
        EXPECT_EQ(refused.exitCode, 64) << wrong.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("an output is given as")));
    }
    // Naming an output twice is a usage error; the later word does not win over the earlier one.
    const CliOutput twice = cli({QStringLiteral("outputs"), QStringLiteral("set"),
                                 QStringLiteral("1=on"), QStringLiteral("1=off")});
    EXPECT_EQ(twice.exitCode, 64);
    EXPECT_EQ(unit.requests(), before);
}
