// SPDX-License-Identifier: GPL-3.0-or-later
// The window's one-step buttons from the command line: password change,
// credit, history clear; on both paths, with the new password kept secret.
#include "CliRig.h"
#include "sim/DeviceTexts.h"
#include "sim/MemoryMap.h"
#include "support/FileMode.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Both passwords are four characters long because passwordOf returns passwordSize bytes without
// trimming and the tests compare the two for equality; a constant of another length could not
// match what the unit stores.
const QByteArray current = "4711";
// The output is searched for this text, so it has to be something that no ordinary message
// contains by chance.
const QByteArray fresh = "k9Q2";

// The simulator's initial memory with only the password field overwritten. Callers keep the result
// in a named variable because SimUnit::start takes its address.
DeviceMemory lockedUnit() {
    DeviceMemory memory = DeviceMemory::initialContents();
    putText(memory, MemoryMap::password, current);
    return memory;
}

// Reads the password field as raw bytes, with no stop at a zero, so a line end or a padding byte
// stored by mistake would show up in the comparison.
QByteArray passwordOf(const DeviceMemory& memory) {
    QByteArray bytes;
    for (uint32_t i = 0; i < MemoryMap::passwordSize; ++i)
        bytes += static_cast<char>(memory.at(MemoryMap::password + i));
    return bytes;
}

// The header is a 16-bit number with its low byte first: bytes 0x34, 0x12 give 0x34 | 0x1200 =
// 0x1234. The shift binds tighter than the OR, so only the second byte is moved.
uint16_t historyHeader(const DeviceMemory& memory) {
    return static_cast<uint16_t>(memory.at(MemoryMap::history) | memory.at(MemoryMap::history + 1)
                                                                     << 8);
}

// The pattern is anchored at the start and ends in a space, so asking for kind 1 does not also
// pick up a line beginning "kind 10 ". The tests use kind 7 for the password change and kind 5 for
// credit.
QStringList kindRequests(const SimUnit& unit, int kind) {
    return unit.requests().filter(QRegularExpression(QStringLiteral("^kind %1 ").arg(kind)));
}

} // namespace

// Each row supplies the new password in another way, or fails to, while the current one comes from
// a file throughout. A row is judged by the exit code, by both output streams and by the password
// left in the unit's memory.
TEST(UnitActionsCli, PasswordChangeFromEverySourceNeverShown) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("new"));
    // The line end here is two characters. The unit must end up with exactly "k9Q2", so both have
    // to be dropped before the password is sent.
    ASSERT_TRUE(writeAll(file, fresh + "\r\n"));
    const QString shortFile = folder.filePath(QStringLiteral("short"));
    // With its newline this file is four bytes long, the length of a password that is accepted.
    // Exit 3 therefore also shows that the line end is not counted.
    ASSERT_TRUE(writeAll(shortFile, "abc\n"));
    const QString env = QStringLiteral("VELACONF_NEW_PASSWORD=") + QString::fromLatin1(fresh);
    const QStringList currentPassword{QStringLiteral("--password-file"),
                                      folder.filePath(QStringLiteral("current"))};
    // With the current password present in all rows, exit 64 in the "no source" row can only be
    // about the new one.
    ASSERT_TRUE(writeAll(currentPassword[1], current + '\n'));
    // In the row with both sources the environment holds "zzzz", four characters and so acceptable
    // by its length. Finding "k9Q2" in the unit afterwards proves that the file won, not that the
    // other value was turned down.
    const struct {
        const char* name;
        QStringList options;
        QByteArray input;
        QStringList environment;
        bool json;
        int exitCode;
        bool changed;
    } cases[] = {
        {"a file", {QStringLiteral("--new-password-file"), file}, {}, {}, false, 0, true},
        {"the environment", {}, {}, {env}, true, 0, true},
        {"standard input",
         {QStringLiteral("--new-password-file"), QStringLiteral("-")},
         fresh + '\n',
         {},
         false,
         0,
         true},
        {"the file before the environment",
         {QStringLiteral("--new-password-file"), file},
         {},
         {QStringLiteral("VELACONF_NEW_PASSWORD=zzzz")},
         false,
         0,
         true},
        {"three characters",
         {QStringLiteral("--new-password-file"), shortFile},
         {},
         {},
         false,
         3,
         false},
        {"no source", {}, {}, {}, false, 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a folder and a unit of its own. On a shared unit the first successful
        // change would make "4711" wrong for all rows after it.
        QTemporaryDir unitFolder;
        SimUnit unit(unitFolder.path(), QStringLiteral("unit"));
        const DeviceMemory locked = lockedUnit();
        ASSERT_TRUE(unit.start(&locked));
        QStringList arguments{QStringLiteral("--port"), unit.link()};
        arguments << currentPassword << c.options;
        if (c.json) arguments << QStringLiteral("--json");
        arguments << QStringLiteral("password") << QStringLiteral("change");
        // The input is what the program reads on standard input; only the row with "-" as its file
        // name fills it.
        const CliOutput out = runCliWith(arguments, c.input, c.environment);
        EXPECT_EQ(out.exitCode, c.exitCode) << out.err.toStdString();
        // Checked on success and on failure, and on both streams, since an error message or the
        // JSON answer could repeat the password as easily as the plain text.
        EXPECT_FALSE(out.out.contains(QString::fromLatin1(fresh))) << out.out.toStdString();
        EXPECT_FALSE(out.err.contains(QString::fromLatin1(fresh))) << out.err.toStdString();
        // A refused new password costs the unit nothing.
        if (c.exitCode != 0) {
            EXPECT_TRUE(kindRequests(unit, 7).isEmpty());
        }
        // stop() hands back the memory as the unit left it, so the result is read from the unit
        // itself and not taken from what the program reports.
        const DeviceMemory after = unit.stop();
        // For a refused change this is a check too: the old password must still be there in full.
        EXPECT_EQ(passwordOf(after), c.changed ? fresh : current);
    }
}

// The unit refuses the current password: exit 1, its password stays; and
// the relay path changes it as the serial one does.
TEST(UnitActionsCli, PasswordChangeRefusedOrThroughTheRelay) {
    QTemporaryDir folder;
    const QString env = QStringLiteral("VELACONF_NEW_PASSWORD=") + QString::fromLatin1(fresh);
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    const DeviceMemory locked = lockedUnit();
    ASSERT_TRUE(unit.start(&locked));
    // "0000" is as long as the real password, so its length gives no ground to turn it down
    // locally. Exit 1 is the unit's refusal, distinct from the 3 and 64 that the test above
    // expects for a bad or absent new password.
    const CliOutput refused =
        runCliWith({QStringLiteral("--port"), unit.link(), QStringLiteral("--password"),
                    QStringLiteral("0000"), QStringLiteral("password"), QStringLiteral("change")},
                   {}, {env});
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("refused the password")))
        << refused.err.toStdString();
    EXPECT_EQ(passwordOf(unit.stop()), current);

    // Through the relay: afterwards the old password is refused, the new one taken.
    const QString memoryFile = folder.filePath(QStringLiteral("relay.bin"));
    std::string error;
    // The relay simulator loads its memory from a file, not from an object. The serial run worked
    // from locked without altering it, so the relay starts with "4711" as well.
    ASSERT_TRUE(locked.save(memoryFile.toStdString(), error)) << error;
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--memory"), memoryFile}));
    // The same route serves the change and both logins after it, so all three reach the one
    // running relay and the logins see what the change left behind.
    const QStringList route{QStringLiteral("--relay"), relay.address(), QStringLiteral("--user-id"),
                            QStringLiteral("ID-unit"), QStringLiteral("--quick-waits")};
    const CliOutput changed =
        runCliWith(route + QStringList{QStringLiteral("--password"), QString::fromLatin1(current),
                                       QStringLiteral("password"), QStringLiteral("change")},
                   {}, {env});
    // This has to stop the test: if the change failed, the two logins below would fail as well and
    // only hide the cause.
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    // The relay's memory is not read back here; the change is proved by logging in. "4711" must
    // now give exit 1 and "k9Q2" exit 0, both with a command that only reads.
    const struct {
        QByteArray password;
        int exitCode;
    } afterwards[] = {{current, 1}, {fresh, 0}};
    for (const auto& after : afterwards) {
        const CliOutput info = runCli(route + QStringList{QStringLiteral("--password"),
                                                          QString::fromLatin1(after.password),
                                                          QStringLiteral("production-info")});
        EXPECT_EQ(info.exitCode, after.exitCode) << after.password.constData();
    }
}

TEST(UnitActionsCli, CreditAsksWithTheCodeAndPrintsTheAnswer) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start());
    // Default-constructed texts stand for what the simulator answers, so the expected output
    // follows them if their wording changes.
    const DeviceTexts texts;
    // A code the unit turns down, "101" without its star and hash, still exits with 0: the unit
    // did answer, and its text is what gets printed. The last code has 18 characters and ends in a
    // usage error, 64, with empty output.
    const struct {
        QString code;
        int exitCode;
        QString out;
    } cases[] = {
        {QStringLiteral("*101#"), 0, QString::fromLatin1(texts.creditAnswer.c_str()) + u'\n'},
        {QStringLiteral("101"), 0, QString::fromLatin1(texts.creditRefusal.c_str()) + u'\n'},
        // Longer than the code field: refused before anything is sent.
        {QStringLiteral("*1234567890123456#"), 64, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // One unit serves all rows and its request list keeps growing, so only the difference
        // counts. In the second row the list goes from 1 to 2, in the third it stays at 2.
        const qsizetype before = kindRequests(unit, 5).size();
        const CliOutput out =
            runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("credit"), c.code});
        EXPECT_EQ(out.exitCode, c.exitCode) << out.err.toStdString();
        EXPECT_EQ(out.out, c.out);
        // Exactly one request for an accepted code: a repeated question would fail here just as a
        // lost one would.
        EXPECT_EQ(kindRequests(unit, 5).size() - before, c.exitCode == 0 ? 1 : 0);
    }
    // The JSON run looks only for the key and the answer's text, which leaves the layout and any
    // other fields free to change.
    const CliOutput json = runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("--json"),
                                   QStringLiteral("credit"), QStringLiteral("*22#")});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_TRUE(json.out.contains(QStringLiteral("\"credit\"")));
    EXPECT_TRUE(json.out.contains(QString::fromLatin1(texts.creditAnswer.c_str())));
}

TEST(UnitActionsCli, HistoryClearEmptiesTheRingAndNothingElse) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    const DeviceMemory initial = DeviceMemory::initialContents();
    // Without this the test could pass on a history that was empty from the start, with the
    // command doing nothing.
    ASSERT_NE(historyHeader(initial), 0) << "the simulator's history must start non-empty";
    ASSERT_TRUE(unit.start(&initial));
    const CliOutput out = runCli({QStringLiteral("--port"), unit.link(), QStringLiteral("history"),
                                  QStringLiteral("clear")});
    EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
    const QStringList writes = unit.writeRequests();
    // An assertion and not an expectation, because front() on an empty list below would be
    // undefined.
    ASSERT_EQ(writes.size(), 1) << writes.join(u'\n').toStdString();
    // Clearing touches the two header bytes and nothing more. The space after the 2 keeps a length
    // such as 20 from matching.
    EXPECT_TRUE(writes.front().startsWith(
        QStringLiteral("kind 1 w address %1 length 2 ").arg(MemoryMap::history)))
        << writes.front().toStdString();
    const DeviceMemory after = unit.stop();
    EXPECT_EQ(historyHeader(after), 0);
    // The ring's old entries must stay in memory as they were; only the header becomes zero. The
    // loop stops at the first difference, so a badly placed write gives one message instead of one
    // for each byte.
    for (uint32_t address = 0; address < MemoryMap::size; ++address) {
        if (address == MemoryMap::history || address == MemoryMap::history + 1) continue;
        if (after.at(address) != initial.at(address)) {
            ADD_FAILURE() << "byte " << address << " changed";
            break;
        }
    }
}

// The image is the unit's memory byte for byte, on both paths; the
// requests stay within the memory. It holds the password: the file is the
// user's alone whatever the umask, whether it was there before or not.
TEST(UnitActionsCli, ImageReadIsTheWholeMemory) {
    // Held until the test ends, as all the image files are written under it. With an open umask a
    // file gets the mode its creator asks for, so the 0600 expected below has to come from the
    // program.
    const OpenUmask umask;
    QTemporaryDir folder;
    DeviceMemory memory = DeviceMemory::initialContents();
    // Bytes at both ends and across the spans' borders, so that a lost or
    // shifted span shows.
    for (uint32_t address : {0u, 1u, 0xAFFFu, 0xB000u, 0xFFFEu, 0xFFFFu}) {
        // Neighbouring bytes get different values: addresses 0 and 1 hold 0x5A and 0x5B, 0xAFFF
        // and 0xB000 hold 0xA5 and 0x5A, 0xFFFE and 0xFFFF hold 0xA4 and 0xA5. A span shifted by
        // one byte thus cannot look right at these places.
        const auto byte = static_cast<uint8_t>(0x5A ^ (address & 0xFF));
        memory.write(address, &byte, 1);
    }
    const QString memoryFile = folder.filePath(QStringLiteral("memory.bin"));
    std::string error;
    ASSERT_TRUE(memory.save(memoryFile.toStdString(), error)) << error;
    // One saved file is both the relay's memory and the yardstick for the two routes, so they are
    // held to the very same bytes.
    const QByteArray expected = readAll(memoryFile);
    ASSERT_EQ(expected.size(), qsizetype(MemoryMap::size));
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start(&memory));
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--memory"), memoryFile}));
    const QStringList routes[] = {
        {QStringLiteral("--port"), unit.link()},
        {QStringLiteral("--relay"), relay.address(), QStringLiteral("--user-id"),
         QStringLiteral("ID-unit"), QStringLiteral("--quick-waits")},
    };
    for (const QStringList& route : routes) {
        SCOPED_TRACE(route.first().toStdString());
        for (const bool there : {false, true}) {
            SCOPED_TRACE(there ? "file there before" : "new file");
            // The route and the round are both part of the name, so the "new file" round does not
            // meet an image left by an earlier one.
            const QString image =
                folder.filePath(QStringLiteral("image%1%2").arg(route.first()).arg(there));
            if (there) {
                ASSERT_TRUE(writeAll(image, QByteArrayLiteral("earlier")));
                // The older file starts out readable by others. If the program kept the mode of a
                // file it overwrites, the check for 0600 would fail in this round only.
                ASSERT_TRUE(setModeOf(image, 0644));
            }
            const CliOutput out =
                runCli(route + QStringList{QStringLiteral("image"), QStringLiteral("read"), image});
            ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
            // Compared inside EXPECT_TRUE so that a mismatch does not print two complete memory
            // images.
            EXPECT_TRUE(readAll(image) == expected);
            EXPECT_EQ(modeOf(image), 0600u);
        }
    }
    const QRegularExpression request(QStringLiteral("address (\\d+) length (\\d+)"));
    for (const QString& line : unit.requests()) {
        const QRegularExpressionMatch match = request.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // Address plus length is one past the last byte read, so it may equal the size but not
        // exceed it. Only the serial unit's requests are looked at here.
        EXPECT_LE(match.captured(1).toULong() + match.captured(2).toULong(), MemoryMap::size)
            << line.toStdString();
    }
}

namespace {

// One run of image write. In each row written and kept together list all the changed addresses, so
// every altered byte is checked one way or the other; a new address has to go into one of the two
// lists in each row.
struct WriteCase {
    const char* name;
    QStringList options;
    int exitCode;
    // Addresses whose byte the image changes and that the unit must then hold.
    std::vector<uint32_t> written;
    // Addresses whose byte the image changes and that the unit must keep.
    std::vector<uint32_t> kept;
};

} // namespace

// image write: only the settings blocks (and of them only the range), what
// differs, read back; the password, the production information, the history
// and the memory outside stay, and a range outside is refused before any request.
TEST(UnitActionsCli, ImageWriteOnlyIntoTheSettingsBlocks) {
    // One byte from each area. Most lie a little way inside their block, so that a write covering
    // just the first byte would not be enough.
    const uint32_t configuration = MemoryMap::configuration + 10;
    const uint32_t number = MemoryMap::numberList + 3;
    const uint32_t server = MemoryMap::serverBlock + 5;
    const uint32_t week = MemoryMap::weekProgram + 1;
    const uint32_t password = MemoryMap::password;
    const uint32_t production = MemoryMap::productionInfo + 2;
    const uint32_t history = MemoryMap::history;
    const uint32_t free = 0xF000;
    const std::vector<uint32_t> changed{configuration, number,     server,  week,
                                        password,      production, history, free};
    // Addresses are turned into text from the memory map, so the ranges follow if a block moves.
    // Other rows give the bounds as fixed text, in hexadecimal or, as in "0-65536", in decimal.
    const auto hex = [](uint32_t address) { return QStringLiteral("0x%1").arg(address, 0, 16); };
    // The single-byte range has the same address at both ends and still writes that byte, so the
    // end of a range is inclusive. A range that begins in the configuration but leaves it is
    // refused as a whole, not cut down to the part that fits.
    const WriteCase cases[] = {
        {"the whole image",
         {},
         0,
         {configuration, number, server, week},
         {password, production, history, free}},
        {"a range in the configuration",
         {QStringLiteral("--range"), hex(configuration) + u'-' + hex(configuration)},
         0,
         {configuration},
         {number, server, week, password, production, history, free}},
        {"a range over the password",
         {QStringLiteral("--range"), QStringLiteral("0x80-0x84")},
         64,
         {},
         changed},
        {"a range running out of the configuration",
         {QStringLiteral("--range"), hex(configuration) + QStringLiteral("-0x7ff")},
         64,
         {},
         changed},
        {"a range past the memory",
         {QStringLiteral("--range"), QStringLiteral("0-65536")},
         64,
         {},
         changed},
        {"a range backwards",
         {QStringLiteral("--range"), QStringLiteral("0x500-0x400")},
         64,
         {},
         changed},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const DeviceMemory before = DeviceMemory::initialContents();
        DeviceMemory wanted = before;
        for (uint32_t address : changed) {
            // Flipping two bits gives a different byte whatever was there: 0x00 becomes 0x21 and
            // 0xFF becomes 0xDE. Before and wanted therefore differ at each listed address, and no
            // check below can pass by coincidence.
            const auto byte = static_cast<uint8_t>(before.at(address) ^ 0x21);
            wanted.write(address, &byte, 1);
        }
        const QString image = folder.filePath(QStringLiteral("image.bin"));
        std::string error;
        ASSERT_TRUE(wanted.save(image.toStdString(), error)) << error;
        SimUnit unit(folder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit.start(&before));
        const CliOutput out =
            runCli(QStringList{QStringLiteral("--port"), unit.link()} + c.options +
                   QStringList{QStringLiteral("image"), QStringLiteral("write"), image});
        EXPECT_EQ(out.exitCode, c.exitCode) << out.err.toStdString();
        // A refusal must come before any traffic at all, reads included, so the whole request list
        // is checked and not just the writes.
        if (c.exitCode != 0) {
            EXPECT_TRUE(unit.requests().isEmpty());
        }
        const DeviceMemory after = unit.stop();
        for (uint32_t address : c.written)
            EXPECT_EQ(after.at(address), wanted.at(address)) << "at " << address;
        for (uint32_t address : c.kept)
            EXPECT_EQ(after.at(address), before.at(address)) << "at " << address;
    }
}

TEST(UnitActionsCli, ImageWriteRefusesAnImageOfTheWrongSize) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start());
    // The content plays no part, since both images are turned down for their length: one has 100
    // bytes, the other a single byte too many.
    const QByteArray whole(MemoryMap::size, '\0');
    for (const QByteArray& bytes : {whole.left(100), whole + 'x'}) {
        const QString image = folder.filePath(QStringLiteral("image.bin"));
        ASSERT_TRUE(writeAll(image, bytes));
        const CliOutput out = runCli({QStringLiteral("--port"), unit.link(),
                                      QStringLiteral("image"), QStringLiteral("write"), image});
        EXPECT_EQ(out.exitCode, 3) << out.err.toStdString();
        EXPECT_TRUE(out.err.contains(QString::number(MemoryMap::size))) << out.err.toStdString();
    }
    // Checked once after both runs; one request from either of them would be enough to fail.
    EXPECT_TRUE(unit.requests().isEmpty());
}

// A write the unit acknowledges but does not keep: exit 4, the block named,
// and the printed restore of the backup taken before the write puts back
// what was there once the unit keeps what it is sent again.
TEST(UnitActionsCli, ImageWriteThatDoesNotStickIsNamedAndCanBePutBack) {
    QTemporaryDir folder;
    const DeviceMemory before = DeviceMemory::initialContents();
    DeviceMemory wanted = before;
    // Two blocks are changed but only the configuration will be spoiled, so the write is partly
    // good and partly bad when the program reads it back.
    for (uint32_t address : {MemoryMap::configuration + 10, MemoryMap::weekProgram + 1}) {
        const auto byte = static_cast<uint8_t>(before.at(address) ^ 0x21);
        wanted.write(address, &byte, 1);
    }
    const QString image = folder.filePath(QStringLiteral("image.bin"));
    std::string error;
    ASSERT_TRUE(wanted.save(image.toStdString(), error)) << error;
    // Held by pointer because a second unit takes its place later, under the same folder and name.
    auto unit = std::make_unique<SimUnit>(folder.path(), QStringLiteral("unit"));
    // Every write into the configuration is stored inverted.
    const QString configuration = QStringLiteral("kind=memory,cmd=w,at=0x%1-0x%2")
                                      .arg(MemoryMap::configuration, 0, 16)
                                      .arg(MemoryMap::configuration + 199, 0, 16);
    ASSERT_TRUE(unit->start(&before, {QStringLiteral("--store-other"), configuration}));
    const CliOutput out = runCli({QStringLiteral("--port"), unit->link(), QStringLiteral("image"),
                                  QStringLiteral("write"), image});
    EXPECT_EQ(out.exitCode, 4) << out.err.toStdString();
    // The failure is reported on the error stream alone; a script reading standard output finds
    // nothing it could take for success.
    EXPECT_TRUE(out.out.isEmpty()) << out.out.toStdString();
    EXPECT_TRUE(out.err.contains(QStringLiteral("The unit does not hold what was sent: ")))
        << out.err.toStdString();
    // The two groups capture the port and the backup file from the printed command, and the
    // restore below runs with exactly these. The user can copy that line, so its wording is part
    // of what is tested.
    static const QRegularExpression command(QStringLiteral(
        "to put back what was there:\\n  velaconf-cli --port (\\S+) restore (\\S+)"));
    const QRegularExpressionMatch putBack = command.match(out.err);
    ASSERT_TRUE(putBack.hasMatch()) << out.err.toStdString();
    EXPECT_EQ(putBack.captured(1), unit->link());
    const DeviceMemory after = unit->stop();
    // Makes sure that the unit really holds something other than what was sent; otherwise the
    // restore would have nothing to repair.
    EXPECT_NE(after.at(MemoryMap::configuration + 10), wanted.at(MemoryMap::configuration + 10));

    // The same unit, with a memory that keeps what it is sent.
    unit = std::make_unique<SimUnit>(folder.path(), QStringLiteral("unit"));
    // Starts from the spoiled memory and without the option that alters writes. The restore goes
    // to the port printed by the first run, so the new unit must be reachable under the same link.
    ASSERT_TRUE(unit->start(&after));
    const CliOutput restored = runCli({QStringLiteral("--port"), putBack.captured(1),
                                       QStringLiteral("restore"), putBack.captured(2)});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    // Compared with the memory before the write, not with the wanted image. The week program,
    // changed by the same image, has to be back as well.
    EXPECT_EQ(settingsBlocks(unit->stop()), settingsBlocks(before));
}

// The password change is sent once: a repeat under the current password
// would be refused by a unit that took the new one and whose answer was
// late, and the change would read as refused.
TEST(UnitActionsCli, PasswordChangeIsNotRepeatedWhenItsAnswerIsLate) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    const DeviceMemory locked = lockedUnit();
    // The answer comes after three seconds, while --quick-waits makes the program give up sooner.
    // It then exits with 2, for no answer, and not with 1, for a refusal.
    ASSERT_TRUE(unit.start(&locked,
                           {QStringLiteral("--late-to"), QStringLiteral("kind=password,ms=3000")}));
    const QString env = QStringLiteral("VELACONF_NEW_PASSWORD=") + QString::fromLatin1(fresh);
    const CliOutput out =
        runCliWith({QStringLiteral("--port"), unit.link(), QStringLiteral("--password"),
                    QString::fromLatin1(current), QStringLiteral("--quick-waits"),
                    QStringLiteral("password"), QStringLiteral("change")},
                   {}, {env});
    EXPECT_EQ(out.exitCode, 2) << out.err.toStdString();
    // The count is the point of the test: a second request of this kind would mean that the change
    // was repeated after the timeout.
    EXPECT_EQ(kindRequests(unit, 7).size(), 1) << unit.requests().join(u'\n').toStdString();
}
