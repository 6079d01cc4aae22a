// SPDX-License-Identifier: GPL-3.0-or-later
// get and set of single fields by name, against simulated units of both
// editions: every field round-trips, only its block is written, and the
// write is read back.
#include "CliRig.h"
#include "cli/SettingField.h"
#include "sim/MemoryMap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A value unlike the unit's for each kind of field.
QString newValue(const SettingField& field, const QString& old) {
    // Each case must give a value other than old: the round-trip test requires at least one
    // settings byte to change after every set, so setting the same value again would fail it.
    switch (field.kind) {
    case SettingField::Kind::text:
        // Two texts are enough: whichever one the field holds, the other is taken. Both have nine
        // characters, so every text field has to have room for nine.
        return old == QLatin1String("Kotelna 7") ? QStringLiteral("Kotelna 8")
                                                 : QStringLiteral("Kotelna 7");
    case SettingField::Kind::number:
        // The top of the range is tried first, which also checks that the highest value is
        // accepted. For a field from 0 to 9, an old value of 4 gives 9 and an old value of 9 gives
        // 8.
        return QString::number(old.toInt() == field.highest ? field.highest - 1 : field.highest);
    case SettingField::Kind::tick:
        // Ticks are printed by get as 1 or 0 and are set here in the same form, so the result can
        // be compared with "1" later.
        return old == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    }
    // Not reached for the three kinds above. An empty string would stand for a kind that has no
    // case yet.
    return {};
}

// The addresses the unit was asked to write at, from its request first on.
QList<uint32_t> writtenAddresses(const SimUnit& unit, qsizetype first = 0) {
    // Log lines with "r" in place of "w" are reads and do not match. The space after the address
    // makes the pattern take the whole number.
    static const QRegularExpression write(QStringLiteral("^kind [0-9]+ w address ([0-9]+) "));
    QList<uint32_t> addresses;
    // A caller passes the log's length from before its command as first, so only requests logged
    // since then are looked at. With 40 requests logged before, mid(40) starts at the 41st.
    for (const QString& request : unit.requests().mid(first)) {
        const QRegularExpressionMatch match = write.match(request);
        // A write logged twice is listed twice. Callers test where each address lies, not how many
        // there are.
        if (match.hasMatch()) addresses << match.captured(1).toUInt();
    }
    return addresses;
}

} // namespace

// One simulator per edition: each field is set on the unit as the fields
// before it left it, and the unit's memory is taken after each set, the
// simulator running on.
TEST(SettingByName, EveryFieldRoundTripsInBothEditionsWritingOnlyItsBlock) {
    // Both editions use this folder and the same unit name. That works because each SimUnit goes
    // out of scope at the end of its pass, before the next one is made.
    QTemporaryDir folder;
    const struct {
        const Edition* edition;
        DeviceMemory memory;
        QStringList options;
    } editions[] = {
        {&Edition::czech(), DeviceMemory::initialContents(), {}},
        {&Edition::english(),
         DeviceMemory::englishContents(),
         {QStringLiteral("--edition"), QStringLiteral("en")}},
    };
    for (const auto& e : editions) {
        SCOPED_TRACE(e.options.isEmpty() ? "cz" : "en");
        SimUnit unit(folder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit.start(&e.memory, e.options));
        // The same options go to the simulator and to each command, so both sides work with the
        // same edition and the same block layout.
        const QStringList route = QStringList{QStringLiteral("--port"), unit.link()} + e.options;
        const QStringList keys = SettingField::keys(*e.edition);
        // The key list itself depends on the edition: masterNumber is there exactly when the
        // edition has a master number.
        EXPECT_EQ(keys.contains(QStringLiteral("masterNumber")), e.edition->hasMasterNumber);
        // Every field's value as the unit holds it, a line each in the order asked.
        const CliOutput before = runCli(route + QStringList{QStringLiteral("get")} + keys);
        ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
        ASSERT_TRUE(before.out.endsWith(u'\n'));
        // Only the final newline is cut off. Empty parts are kept by split, so a field with an
        // empty text still has its line and olds[k] belongs to keys[k].
        const QStringList olds = before.out.chopped(1).split(u'\n');
        ASSERT_EQ(olds.size(), keys.size()) << before.out.toStdString();
        // Nothing is written by a get.
        EXPECT_EQ(unit.writeRequests(), QStringList());

        QStringList values;
        // This is a moving baseline: it starts as the memory the unit was given and is replaced
        // after every set, so each comparison shows the effect of one set alone.
        QByteArray blocksBefore = settingsBlocks(unit.snapshot(), *e.edition);
        ASSERT_EQ(blocksBefore, settingsBlocks(e.memory, *e.edition));
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const QString& key = keys[k];
            SCOPED_TRACE(key.toStdString());
            const SettingField* field = SettingField::find(key, *e.edition);
            ASSERT_NE(field, nullptr);
            const QString value = newValue(*field, olds[k]);
            values << value;

            // The length of the log before the set, which later separates this command's requests
            // from those of earlier ones.
            const qsizetype sent = unit.requests().size();
            const CliOutput set =
                runCli(route + QStringList{QStringLiteral("set"), key + u'=' + value});
            ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
            EXPECT_TRUE(set.out.contains(QStringLiteral("written and verified")))
                << set.out.toStdString();
            // The allowed addresses run from start up to, but not including, end.
            const uint32_t start = UnitBlocks::address(field->block);
            // The server block has one size for both editions, while the configuration block's
            // size comes from the edition. A field outside the server block is taken to be in the
            // configuration block.
            const uint32_t end =
                start + static_cast<uint32_t>(field->block == UnitBlocks::Block::server
                                                  ? ServerBlock::size
                                                  : e.edition->configurationBlockSize);
            const QList<uint32_t> written = writtenAddresses(unit, sent);
            EXPECT_FALSE(written.isEmpty());
            // This looks at where each write begins. Which bytes really changed is settled by the
            // comparison of the blocks that follows.
            for (const uint32_t address : written)
                EXPECT_TRUE(address >= start && address < end) << address;

            // Nothing but this field changed in the unit's settings.
            const QByteArray blocksAfter = settingsBlocks(unit.snapshot(), *e.edition);
            // -1 means that no difference was found. Afterwards the two hold the first and the
            // last changed index, both inclusive: changes at 5, 6 and 8 give 5 and 8.
            qsizetype changedFrom = -1, changedTo = -1;
            for (qsizetype i = 0; i < blocksAfter.size(); ++i) {
                if (blocksAfter[i] == blocksBefore[i]) continue;
                if (changedFrom < 0) changedFrom = i;
                changedTo = i;
            }
            // settingsBlocks joins the blocks into one array, so an offset within a block has to
            // be moved to where that block starts there: 0 for the configuration, serverOffset()
            // for the server block.
            const qsizetype fieldStart = (field->block == UnitBlocks::Block::server
                                              ? SettingsImage(*e.edition).serverOffset()
                                              : 0) +
                                         static_cast<qsizetype>(field->field.offset);
            // If the set changed nothing, changedFrom is still -1 and this fails too, so it also
            // proves that the new value reached the memory.
            EXPECT_GE(changedFrom, fieldStart);
            // changedTo is the last changed index itself, hence strictly less: a field at 10 with
            // a width of 4 may change 10 to 13, and a change at 14 fails.
            EXPECT_LT(changedTo, fieldStart + static_cast<qsizetype>(field->field.width));
            blocksBefore = blocksAfter;
        }

        // Every value set is read back, typed by its kind: no later set undid
        // an earlier one (the memory above shows each set changed its field alone).
        const qsizetype sent = unit.requests().size();
        const CliOutput after =
            runCli(route + QStringList{QStringLiteral("--json"), QStringLiteral("get")} + keys);
        ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
        // Counted from sent, because the log still holds the writes of all the sets before.
        EXPECT_EQ(writtenAddresses(unit, sent), QList<uint32_t>());
        // Output that is not valid JSON, or has no "fields", ends as an empty object here. Each
        // value is then undefined and the comparisons below fail.
        const QJsonObject got = QJsonDocument::fromJson(after.out.toUtf8())
                                    .object()
                                    .value(QLatin1String("fields"))
                                    .toObject();
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const QString& key = keys[k];
            SCOPED_TRACE(key.toStdString());
            const QString& value = values[k];
            // The pointer is used unchecked because the loop above has already asserted that find
            // returns a field for each of these keys.
            switch (SettingField::find(key, *e.edition)->kind) {
            case SettingField::Kind::text:
                EXPECT_EQ(got.value(key), QJsonValue(value));
                break;
            case SettingField::Kind::number:
                // A JSON number is expected: the string "9" would not equal QJsonValue(9).
                EXPECT_EQ(got.value(key), QJsonValue(value.toInt()));
                break;
            case SettingField::Kind::tick:
                // A tick comes as a JSON boolean, so "1" must be read back as true and "0" as
                // false, unlike the plain output, which prints the digits.
                EXPECT_EQ(got.value(key), QJsonValue(value == QLatin1String("1")));
                break;
            }
        }
    }
}

TEST(SettingByName, NamesInBothLanguagesAndValuesCheckedBeforeAnythingIsSent) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start());
    const QStringList route{QStringLiteral("--port"), unit.link()};
    // One command sets three fields, named in Czech or in English. The get after it asks for the
    // same fields by other names, so both names must lead to the same field.
    const CliOutput set = runCli(
        route + QStringList{QStringLiteral("set"), QStringLiteral("název uživatele=Chata"),
                            QStringLiteral("enable GPRS=on"), QStringLiteral("User ID=ID-42")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const CliOutput got =
        runCli(route + QStringList{QStringLiteral("get"), QStringLiteral("userName"),
                                   QStringLiteral("povolit GPRS"), QStringLiteral("ID uživatele")});
    // The lines follow the order asked, and the tick that was set with "on" is printed as 1.
    EXPECT_EQ(got.out, QStringLiteral("Chata\n1\nID-42\n"));

    // The log as the accepted commands left it. It is compared again after all the refusals.
    const QStringList sent = unit.requests();
    // says is only a part of the expected message, searched for in the error output. The lengths
    // are chosen at the limit: 64 characters are one more than the 63 the field takes.
    const struct {
        QStringList arguments;
        QString says;
    } refused[] = {
        {{QStringLiteral("set"), QStringLiteral("ringTime=10")},
         QStringLiteral(
             "ringTime: \"10\" cannot be set, the field takes a whole number from 0 to 9")},
        {{QStringLiteral("set"), QStringLiteral("gprs=maybe")}, QStringLiteral("gprs: \"maybe\"")},
        {{QStringLiteral("set"), QStringLiteral("userName=") + QString(64, u'x')},
         QStringLiteral("a text of at most 63 characters")},
        {{QStringLiteral("set"), QStringLiteral("userName")},
         QStringLiteral("userName: wants =VALUE")},
        {{QStringLiteral("get"), QStringLiteral("colour")}, QStringLiteral("no field colour")},
        {{QStringLiteral("--edition"), QStringLiteral("en"), QStringLiteral("get"),
          QStringLiteral("masterNumber")},
         QStringLiteral("no field masterNumber")},
        {{QStringLiteral("get")}, QStringLiteral("get wants FIELD")},
        // Windows-1250 has "ů" but no "ñ"; Windows-1252 the other way round.
        {{QStringLiteral("set"), QStringLiteral("userName=Señor")},
         QStringLiteral("userName: \"Señor\" holds the character \"ñ\", which the unit cannot "
                        "store")},
        {{QStringLiteral("--edition"), QStringLiteral("en"), QStringLiteral("set"),
          QStringLiteral("serverAddress=Nováků")},
         QStringLiteral("serverAddress: \"Nováků\" holds the character \"ů\"")},
    };
    for (const auto& r : refused) {
        const CliOutput output = runCli(route + r.arguments);
        // 64 is the conventional exit code for wrong usage, so a script can tell a refused command
        // line from a unit that did not answer, which ends with 2.
        EXPECT_EQ(output.exitCode, 64) << r.arguments.join(u' ').toStdString();
        EXPECT_TRUE(output.err.contains(r.says)) << output.err.toStdString();
    }
    // The whole log is compared, reads included: a refused command must not have sent even a
    // request to read.
    EXPECT_EQ(unit.requests(), sent);
}

// One slot changes and nothing else of the list: only its number's bytes and
// its flags byte are written, and read back, in either edition (the English
// one has no master column).
TEST(SettingByName, NumbersSetAndClearTouchOneSlotAlone) {
    // The command line counts slots from 1 and the memory from 0, so slot 9 starts eight slots
    // into the list and its flags are the byte at offset 8.
    const uint32_t slotAddress = MemoryMap::numberList + 8 * MemoryMap::numberSlotSize;
    const uint32_t flagsAddress = MemoryMap::numberFlags + 8;
    // The steps run in this order on one unit and build on each other. The flags 0x02, 0x04 and
    // 0x40 make 0x46, which the second step must leave alone although it gives no flags. Clearing
    // stores the text "x" and the flags 0.
    const struct {
        const char* name;
        QStringList arguments;
        QByteArray number; // slot 9's bytes up to its zero
        uint8_t flags;
    } steps[] = {
        {"a number with flags",
         {QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("9"),
          QStringLiteral("+420777111222"), QStringLiteral("--flags"),
          QStringLiteral("out2,info_sms,progB_out1")},
         "+420777111222",
         0x02 | 0x04 | 0x40},
        {"a new number keeps the flags",
         {QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("9"),
          QStringLiteral("602987009")},
         "602987009",
         0x02 | 0x04 | 0x40},
        {"emptied as the page empties a slot",
         {QStringLiteral("numbers"), QStringLiteral("clear"), QStringLiteral("9")},
         "x",
         0},
    };
    const struct {
        const char* name;
        const Edition& edition;
        DeviceMemory initial;
        QStringList options; // of the unit and of the command line
    } editions[] = {
        {"Czech", Edition::czech(), DeviceMemory::initialContents(), {}},
        {"English",
         Edition::english(),
         DeviceMemory::englishContents(),
         {QStringLiteral("--edition"), QStringLiteral("en")}},
    };
    for (const auto& edition : editions) {
        SCOPED_TRACE(edition.name);
        QTemporaryDir folder;
        SimUnit unit(folder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit.start(&edition.initial, edition.options));
        const QStringList route =
            QStringList{QStringLiteral("--port"), unit.link()} + edition.options;
        // A model of the unit's memory: each step is applied to it by hand and then compared with
        // what the command did to the unit.
        DeviceMemory expected = edition.initial;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            const qsizetype sent = unit.requests().size();
            const CliOutput output = runCli(route + step.arguments);
            ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
            EXPECT_TRUE(output.out.contains(QStringLiteral("written and verified")));
            const QList<uint32_t> written = writtenAddresses(unit, sent);
            EXPECT_FALSE(written.isEmpty());
            // Equality, not a range: a write has to begin exactly at the slot or at its flags
            // byte, so rewriting a neighbouring slot as well would fail.
            for (const uint32_t address : written)
                EXPECT_TRUE(address == slotAddress || address == flagsAddress) << address;
            const DeviceMemory after = unit.snapshot();
            putText(expected, slotAddress, step.number);
            expected.write(flagsAddress, &step.flags, 1);
            // The rest of the slot after its zero byte is the unit's own; only the text counts.
            QByteArray slot(MemoryMap::numberSlotSize, '\0');
            after.read(slotAddress, MemoryMap::numberSlotSize,
                       reinterpret_cast<uint8_t*>(slot.data()));
            EXPECT_EQ(slot.left(slot.indexOf('\0')), step.number);
            // The slot in this copy is overwritten with the model's slot, so bytes behind the
            // text's zero cannot cause a difference. The flags byte and everything else in the
            // settings blocks are still compared as the unit holds them.
            DeviceMemory compared = after;
            QByteArray expectedSlot(MemoryMap::numberSlotSize, '\0');
            expected.read(slotAddress, MemoryMap::numberSlotSize,
                          reinterpret_cast<uint8_t*>(expectedSlot.data()));
            compared.write(slotAddress, reinterpret_cast<const uint8_t*>(expectedSlot.constData()),
                           MemoryMap::numberSlotSize);
            EXPECT_EQ(settingsBlocks(compared, edition.edition),
                      settingsBlocks(expected, edition.edition));
            // The next step starts from what the unit really holds, including whatever is left
            // behind the zero in the slot.
            expected = after;
        }
        // 2049 is the first number past the last slot, 2048.
        const CliOutput refused =
            runCli(route + QStringList{QStringLiteral("numbers"), QStringLiteral("set"),
                                       QStringLiteral("2049"), QStringLiteral("1")});
        EXPECT_EQ(refused.exitCode, 64);
        EXPECT_TRUE(
            refused.err.contains(QStringLiteral("slot \"2049\" is not a number from 1 to 2048")))
            << refused.err.toStdString();
    }
    // The English unit keeps the master bit 0: no such flag there.
    const CliOutput master =
        runCli({QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--edition"),
                QStringLiteral("en"), QStringLiteral("numbers"), QStringLiteral("set"),
                QStringLiteral("9"), QStringLiteral("602"), QStringLiteral("--flags"),
                QStringLiteral("master")});
    EXPECT_EQ(master.exitCode, 64);
    EXPECT_TRUE(master.err.contains(QStringLiteral("no flag master"))) << master.err.toStdString();
}

TEST(SettingByName, ProductionInfoIsReadAsTheServicePageReadsIt) {
    QTemporaryDir folder;
    const struct {
        QByteArray bytes; // at 0x190, Windows-1250
        QString shown;
    } cases[] = {
        {"V\xfdrobek 7, \xe8. 21-0457", QStringLiteral("Výrobek 7, č. 21-0457")},
        // Byte 127 always ends the text, whatever it holds.
        {QByteArray(128, 'a'), QString(127, u'a')},
        {"", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        DeviceMemory memory = DeviceMemory::initialContents();
        // Shorter texts are filled with zeros to 128 bytes, and the true argument would cut longer
        // ones. The write below takes productionInfoSize bytes from this buffer, so it must not be
        // shorter than that.
        const QByteArray block = c.bytes.leftJustified(128, '\0', true);
        memory.write(MemoryMap::productionInfo, reinterpret_cast<const uint8_t*>(block.constData()),
                     MemoryMap::productionInfoSize);
        // The memory is handed over at the start, so each case needs a unit of its own. The one
        // before has gone out of scope and the name is free again.
        SimUnit unit(folder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit.start(&memory));
        const QStringList route{QStringLiteral("--port"), unit.link()};
        const CliOutput text = runCli(route + QStringList{QStringLiteral("production-info")});
        ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
        // An empty text still prints its newline, so the third case expects a single empty line.
        EXPECT_EQ(text.out, c.shown + u'\n');
        const CliOutput json = runCli(
            route + QStringList{QStringLiteral("--json"), QStringLiteral("production-info")});
        EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8())
                      .object()
                      .value(QLatin1String("productionInfo"))
                      .toString(),
                  c.shown);
        EXPECT_EQ(unit.writeRequests(), QStringList());
    }
}
