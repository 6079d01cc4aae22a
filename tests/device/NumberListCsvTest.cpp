// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/NumberListCsv.h"
#include "QtPrinting.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks that a list of numbered slots, each with a number and a byte of flags, survives the trip
// to CSV text and back, and that a faulty file is refused as a whole. The block counts slots from
// 0, while the file and the rows of a reading count from 1, so index 0 is written as slot 1. The
// edition decides the columns, the code page, the spreadsheet separator and the language of the
// messages. Reading turns bytes into rows or problems without a block; importing also takes a
// block, which has to stay as it was unless the reading is ok.
const Edition& czechEdition = Edition::czech();
const Edition& englishEdition = Edition::english();

// Stands for the empty list: a slot nobody has set counts as unused when the used rows are
// written, and a refused import into a fresh block is compared with another fresh one.
std::unique_ptr<NumberListBlock> newBlock() {
    return std::make_unique<NumberListBlock>();
}

// Every slot holds a number and its own flags; the numbers bring the
// characters that need quoting or the code page.
std::unique_ptr<NumberListBlock> everySlotFilled(const Edition& chosen, const QString& letters) {
    // The letters have to exist in the edition's code page and leave room for the rest: "+420", up
    // to four slot digits and five letters make 13 of the 15 characters a number may have.
    auto block = newBlock();
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        block->setNumber(slot, QStringLiteral("+420%1%2").arg(slot).arg(letters), chosen.codePage);
        // 37 is odd, so the low byte of the product runs through all 256 flag values before it
        // repeats. Slot 7 gives 259, which the cast cuts to 3.
        block->setFlags(slot, static_cast<uint8_t>(slot * 37));
    }
    // Replaces the number from the loop but keeps the slot's flags. It holds both separators and a
    // quote, so it needs quoting whichever separator the file uses.
    block->setNumber(10, QStringLiteral("a,b;c\"d"), chosen.codePage);
    // Exactly 15 characters with the outer blanks, the longest number allowed. The blanks belong
    // to the number and must come back, although blanks around flags and column names are ignored.
    block->setNumber(11, QStringLiteral(" 15 characters "), chosen.codePage);
    block->setNumber(12, QStringLiteral("?"), chosen.codePage);
    return block;
}

// The column names come from the code under test, so the tests that use this header don't check
// their spelling; the first test does that with literal text.
QByteArray header(const Edition& chosen, QChar separator = u',') {
    return NumberListCsv::columns(chosen).join(separator).toUtf8() + "\r\n";
}

// A row with the Czech columns: slot, number, then the eight flags.
QByteArray row(const QByteArray& slot, const QByteArray& number,
               const QByteArray& flags = "0,0,0,0,0,0,0,0") {
    // The fields are joined as raw bytes, without quoting or conversion, so a caller can pass an
    // open quote or bytes of another encoding. The separator is a comma, so the row fits only a
    // header made with the default one.
    return slot + "," + number + "," + flags + "\r\n";
}

// Compares the raw block, so a difference that the decoded numbers would not show counts too. The
// length is passed explicitly because zero bytes inside the block must not end the comparison.
void expectSameBytes(const NumberListBlock& a, const NumberListBlock& b, const char* name) {
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(a.data()), NumberListBlock::size),
              QByteArray(reinterpret_cast<const char*>(b.data()), NumberListBlock::size))
        << name;
}

// Compares only what a reader of the list sees, the decoded number and the flags. A failed ASSERT
// leaves this helper at the first differing slot, which saves thousands of messages, but the
// calling test goes on.
void expectSameSlots(const NumberListBlock& a, const NumberListBlock& b, const Edition& chosen,
                     const char* name) {
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        ASSERT_EQ(a.number(slot, chosen.codePage), b.number(slot, chosen.codePage))
            << name << " slot " << slot;
        ASSERT_EQ(a.flags(slot), b.flags(slot)) << name << " slot " << slot;
    }
}

} // namespace

TEST(NumberListCsv, WritesTheHeaderAndOneQuotedRowPerUsedSlot) {
    auto block = newBlock();
    // Index 0 becomes slot 1 in the file, and index 2047, the last one, becomes 2048.
    block->setNumber(0, QStringLiteral("+420777123456"), czechEdition.codePage);
    block->setFlags(0, NumberFlag::output1 | NumberFlag::programBOutput2);
    // The comma forces quotes around the field, and the quote inside it is doubled, so a,"b is
    // written as "a,""b".
    block->setNumber(2, QStringLiteral("a,\"b"), czechEdition.codePage);
    block->setFlags(2, NumberFlag::master);
    block->setNumber(4, QStringLiteral("x"), czechEdition.codePage); // emptied by the page
    block->setFlags(5, NumberFlag::infoSms);                         // no number, a flag
    block->setNumber(2047, QStringLiteral("Čeněk"), czechEdition.codePage);

    // Rows 1, 3, 6 and 2048 appear. Slot 5 is missing because the mark "x" without flags counts as
    // unused, while slot 6 is written for its flag alone. The last number is kept in the code page
    // but leaves as UTF-8.
    EXPECT_EQ(NumberListCsv::write(*block, czechEdition, NumberListCsv::Rows::used),
              QByteArray("slot,number,out1,out2,info_sms,master,progA_out1,progA_out2,"
                         "progB_out1,progB_out2\r\n"
                         "1,+420777123456,1,0,0,0,0,0,0,1\r\n"
                         "3,\"a,\"\"b\",0,0,0,1,0,0,0,0\r\n"
                         "6,,0,0,1,0,0,0,0,0\r\n"
                         "2048,Čeněk,0,0,0,0,0,0,0,0\r\n"));

    // English: no master column, and a master bit alone does not make a slot used.
    auto englishBlock = newBlock();
    englishBlock->setFlags(0, NumberFlag::master);
    // The same master bit next to output2 makes the slot used, yet only output2 reaches the file,
    // as seven flag columns instead of eight.
    englishBlock->setFlags(1, NumberFlag::master | NumberFlag::output2);
    EXPECT_EQ(NumberListCsv::write(*englishBlock, englishEdition, NumberListCsv::Rows::used),
              QByteArray("slot,number,out1,out2,info_sms,progA_out1,progA_out2,"
                         "progB_out1,progB_out2\r\n"
                         "2,,0,1,0,0,0,0,0\r\n"));

    // Splitting at LF leaves the CR at the end of each piece and adds one empty piece after the
    // final line break.
    const QList<QByteArray> all =
        NumberListCsv::write(*block, czechEdition, NumberListCsv::Rows::all).split('\n');
    ASSERT_EQ(all.size(), 2050); // header, 2048 rows, nothing after the last CRLF
    // The header is piece 0, so piece 5 is slot 5, the one holding the mark "x". The mark is
    // written as an empty number and never shows in the file.
    EXPECT_EQ(all[5], "5,,0,0,0,0,0,0,0,0\r");
    EXPECT_TRUE(all[2049].isEmpty());
}

TEST(NumberListCsv, EverySlotAndFlagComesBackThroughTheFile) {
    // Each edition goes through both separators, with letters its own code page can hold, and then
    // through the form meant for a spreadsheet.
    const struct {
        const char* name;
        const Edition& chosen;
        QString letters;
        QChar separator;
        bool forSpreadsheet = false; // UTF-8's mark and the edition's separator
    } cases[] = {
        {"Czech, comma", czechEdition, QStringLiteral("ěščřž"), u','},
        {"Czech, semicolon", czechEdition, QStringLiteral("ŘŮŤĎŇ"), u';'},
        {"English, comma", englishEdition, QStringLiteral("é€ßŸ"), u','},
        {"English, semicolon", englishEdition, QStringLiteral("ñÆøœ"), u';'},
        {"Czech, for a spreadsheet", czechEdition, QStringLiteral("ůňď"),
         NumberListCsv::spreadsheetSeparator(czechEdition), true},
        {"English, for a spreadsheet", englishEdition, QStringLiteral("åüÿ"),
         NumberListCsv::spreadsheetSeparator(englishEdition), true},
    };
    EXPECT_EQ(NumberListCsv::spreadsheetSeparator(czechEdition), u';');
    EXPECT_EQ(NumberListCsv::spreadsheetSeparator(englishEdition), u',');
    for (const auto& c : cases) {
        const auto original = everySlotFilled(c.chosen, c.letters);
        // All rows are asked for, so the reading below must return one row for each slot, used or
        // not.
        const QByteArray csv = NumberListCsv::write(*original, c.chosen, NumberListCsv::Rows::all,
                                                    c.separator, c.forSpreadsheet);
        // Compared with the flag in both directions: the mark must be there for a spreadsheet and
        // must be absent otherwise.
        EXPECT_EQ(csv.startsWith("\xEF\xBB\xBFslot"), c.forSpreadsheet) << c.name;
        auto copy = newBlock();
        // The separator is not passed on, so the import has to find it from the file itself.
        const NumberListCsv::Reading reading = NumberListCsv::import(csv, *copy, c.chosen);
        ASSERT_TRUE(reading.ok()) << c.name << "\n" << reading.problemText(c.chosen).toStdString();
        EXPECT_EQ(reading.encoding, CsvEncoding::Encoding::utf8) << c.name;
        EXPECT_EQ(reading.byteOrderMark, c.forSpreadsheet) << c.name;
        ASSERT_EQ(reading.rows.size(), NumberListBlock::slotCount) << c.name;
        for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
            ASSERT_EQ(copy->number(slot, c.chosen.codePage),
                      original->number(slot, c.chosen.codePage))
                << c.name << " slot " << slot;
            // The English edition's units keep no master bit.
            const uint8_t flags = c.chosen.hasMasterNumber
                                      ? original->flags(slot)
                                      : original->flags(slot) & ~NumberFlag::master;
            ASSERT_EQ(copy->flags(slot), flags) << c.name << " slot " << slot;
        }
    }
}

TEST(NumberListCsv, ReadsWhatSpreadsheetsWrite) {
    const struct {
        const char* name;
        QByteArray csv;
        // Counted from 1, as in the file, and not as an index into the block.
        int slot;
        QString number;
        uint8_t flags;
    } cases[] = {
        {"columns in another order, LF, header in capitals",
         "NUMBER,slot,progB_out2,progB_out1,progA_out2,progA_out1,master,info_sms,out2,out1\n"
         "+420 1,7,1,0,0,0,0,0,0,1\n",
         7, QStringLiteral("+420 1"), NumberFlag::output1 | NumberFlag::programBOutput2},
        {"semicolons and a byte-order mark",
         "\xEF\xBB\xBFslot;number;out1;out2;info_sms;master;progA_out1;progA_out2;progB_out1;"
         "progB_out2\r\n9;\"1;2\";0;0;1;0;0;0;0;0\r\n",
         9, QStringLiteral("1;2"), NumberFlag::infoSms},
        {"blanks around names and flags, blank lines",
         " slot , number , out1,out2,info_sms,master,progA_out1,progA_out2,progB_out1,progB_out2\n"
         "\n2048,\"a\"\"b\", 1 ,0,0,0,0,0,0,0\n\n",
         2048, QStringLiteral("a\"b"), NumberFlag::output1},
        {"slot with leading zeros", header(czechEdition) + row("0012", "ř"), 12,
         QStringLiteral("ř"), 0},
    };
    for (const auto& c : cases) {
        // Reading alone is enough here, since no block is needed to see how the text was
        // understood. In the first case the columns are reversed, so the flags come out right only
        // if they are matched by column name and not by position.
        const NumberListCsv::Reading reading = NumberListCsv::read(c.csv, czechEdition);
        ASSERT_TRUE(reading.ok()) << c.name << "\n"
                                  << reading.problemText(czechEdition).toStdString();
        // Blank lines make no rows: the third case has one before its only row and one after it.
        // This also guards the access to the first row below.
        ASSERT_EQ(reading.rows.size(), 1u) << c.name;
        // Leading zeros don't change the base: "0012" is slot 12.
        EXPECT_EQ(reading.rows[0].slot, c.slot) << c.name;
        EXPECT_EQ(reading.rows[0].number, c.number) << c.name;
        EXPECT_EQ(reading.rows[0].flags, c.flags) << c.name;
    }
}

TEST(NumberListCsv, AGoodFileReplacesItsSlotsAndLeavesTheOthers) {
    auto block = newBlock();
    // Every slot starts with a number and all eight flags set, so a flag that the import failed to
    // clear would show.
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        block->setNumber(slot, QStringLiteral("old%1").arg(slot), czechEdition.codePage);
        block->setFlags(slot, 0xFF);
    }
    // Index 3 has no number and index 4 holds the page's mark, two different kinds of empty slot.
    // The file lists both with an empty number, as slots 4 and 5, and neither may turn into the
    // other.
    block->setNumber(3, QString(), czechEdition.codePage);
    block->setNumber(4, QStringLiteral("x"), czechEdition.codePage);
    // Copied before the import, so the slots the file does not list are compared with their old
    // bytes.
    auto expected = std::make_unique<NumberListBlock>(*block);

    // Slots 2, 4, 5, 6 and 7 are indexes 1, 3, 4, 5 and 6. Each row sets one different flag, which
    // would reveal flags landing in a neighbouring slot.
    const QByteArray csv = header(czechEdition) + row("2", "+420777", "1,0,0,0,0,0,0,0") +
                           row("4", "", "0,1,0,0,0,0,0,0") + row("5", "", "0,0,1,0,0,0,0,0") +
                           row("6", "", "0,0,0,1,0,0,0,0") + row("7", "x", "0,0,0,0,1,0,0,0");
    const NumberListCsv::Reading reading = NumberListCsv::import(csv, *block, czechEdition);
    ASSERT_TRUE(reading.ok()) << reading.problemText(czechEdition).toStdString();

    // A number replaces the slot's; an empty one keeps an empty slot as it is
    // and empties a used one with the page's mark.
    expected->setNumber(1, QStringLiteral("+420777"), czechEdition.codePage);
    expected->setNumber(5, QStringLiteral("x"), czechEdition.codePage);
    // The file gives "x" itself as the number of slot 7, and it is stored like any other text.
    expected->setNumber(6, QStringLiteral("x"), czechEdition.codePage);
    // Flags are replaced as a whole byte and not merged: 0xFF becomes the single flag from the
    // row.
    expected->setFlags(1, NumberFlag::output1);
    expected->setFlags(3, NumberFlag::output2);
    expected->setFlags(4, NumberFlag::infoSms);
    expected->setFlags(5, NumberFlag::master);
    expected->setFlags(6, NumberFlag::programAOutput1);
    expectSameBytes(*block, *expected, "after import");
    // Index 3 still reads as an empty text and index 4 still as the mark, so the kind of emptiness
    // survived.
    EXPECT_EQ(block->number(3, czechEdition.codePage), QString());
    EXPECT_EQ(block->number(4, czechEdition.codePage), QStringLiteral("x"));
}

TEST(NumberListCsv, ABadFileChangesNothingAndNamesEachBadLine) {
    // A faultless row placed before or after the bad one, to show that it is not imported on its
    // own.
    const QByteArray good = row("1", "+420111");
    const struct {
        const char* name;
        const Edition& chosen;
        QByteArray csv;
        QString problems;
    } cases[] = {
        {"slot 0", czechEdition, header(czechEdition) + good + row("0", "1"),
         QStringLiteral("řádek 3: pořadí „0“ není číslo od 1 do 2048")},
        {"slot 2049", czechEdition, header(czechEdition) + row("2049", "1") + good,
         QStringLiteral("řádek 2: pořadí „2049“ není číslo od 1 do 2048")},
        {"slot not a number", czechEdition, header(czechEdition) + row("5a", "1"),
         QStringLiteral("řádek 2: pořadí „5a“ není číslo od 1 do 2048")},
        {"16-character number", czechEdition,
         header(czechEdition) + good + row("2", "1234567890123456"),
         QStringLiteral("řádek 3: číslo „1234567890123456“ je delší než 15 znaků")},
        {"a letter Windows-1250 cannot hold", czechEdition,
         header(czechEdition) + row("2", "+420ñ"),
         QStringLiteral("řádek 2: číslo „+420ñ“ obsahuje znak „ñ“, který jednotka neumí uložit")},
        {"a letter Windows-1252 cannot hold", englishEdition,
         header(englishEdition) + "2,+420č,0,0,0,0,0,0,0\n",
         QStringLiteral(
             "line 2: number \"+420č\" holds the character \"č\", which the unit cannot store")},
        {"a character beyond 16 bits", czechEdition,
         header(czechEdition) + row("2", "12\xF0\x9F\x93\x9E"),
         QStringLiteral("řádek 2: číslo „12📞“ obsahuje znak „📞“, který jednotka neumí uložit")},
        {"a line break inside a number", czechEdition,
         header(czechEdition) + row("2", "\"12\n34\"") + good,
         QStringLiteral("řádek 2: číslo obsahuje řídicí znak U+000A")},
        {"flag 2", czechEdition, header(czechEdition) + row("2", "1", "0,2,0,0,0,0,0,0"),
         QStringLiteral("řádek 2: ve sloupci „out2“ je „2“, smí tam být jen 0 nebo 1")},
        {"empty flag", czechEdition, header(czechEdition) + row("2", "1", "0,0,0,0,0,0,0,"),
         QStringLiteral("řádek 2: ve sloupci „progB_out2“ je „“, smí tam být jen 0 nebo 1")},
        {"slot twice", czechEdition, header(czechEdition) + row("5", "1") + good + row("5", "2"),
         QStringLiteral("řádek 4: pořadí 5 už je na řádku 2")},
        {"several faults in one row", czechEdition,
         header(czechEdition) + row("0", "1234567890123456", "1,1,1,1,1,1,1,yes"),
         QStringLiteral("řádek 2: pořadí „0“ není číslo od 1 do 2048; číslo „1234567890123456“ je "
                        "delší než 15 znaků; ve sloupci „progB_out2“ je „yes“, smí tam být jen 0 "
                        "nebo 1")},
        {"too few fields", czechEdition, header(czechEdition) + good + "2,1,0,0\r\n",
         QStringLiteral("řádek 3: počet polí: 4, záhlaví jich má 10")},
        {"quote never closed", czechEdition, header(czechEdition) + good + row("2", "\"12") + good,
         QStringLiteral("řádek 3: uvozovky otevřené na tomto řádku se už neuzavřou")},
        {"quote inside a field", czechEdition, header(czechEdition) + row("2", "12\"3"),
         QStringLiteral("řádek 2: uvozovka uprostřed pole, které v uvozovkách není")},
        {"text after a closing quote", czechEdition, header(czechEdition) + row("2", "\"12\"3"),
         QStringLiteral("řádek 2: za uzavírací uvozovkou pokračuje text")},
        {"empty file", czechEdition, "", QStringLiteral("řádek 1: soubor je prázdný")},
        {"only line breaks", czechEdition, "\r\n\n\r\n",
         QStringLiteral("řádek 1: soubor je prázdný")},
        {"header only", czechEdition, header(czechEdition),
         QStringLiteral("řádek 1: soubor má jen záhlaví, žádné řádky s čísly")},
        {"header only, English", englishEdition, header(englishEdition),
         QStringLiteral("line 1: the file has a header and no rows")},
        {"misspelt column", czechEdition,
         "slot,number,out 1,out2,info_sms,master,progA_out1,progA_out2,progB_out1,progB_out2\n" +
             good,
         QStringLiteral("řádek 1: neznámý sloupec „out 1“; chybí sloupec „out1“")},
        {"column twice", czechEdition,
         "slot,number,out1,out1,out2,info_sms,master,progA_out1,progA_out2,progB_out1,progB_out2\n",
         QStringLiteral("řádek 1: sloupec „out1“ je v záhlaví dvakrát")},
        {"master column in the English edition", englishEdition, header(czechEdition) + good,
         QStringLiteral("line 1: unknown column \"master\"")},
        {"UTF-8 and Windows-1250 letters in one file", czechEdition,
         header(czechEdition) + row("1", "\xC5\x99") + row("2", "\xE8\xED\x9Alo"),
         QStringLiteral("řádek 2: soubor míchá kódování: tento řádek je v UTF-8, řádek 3 ne "
                        "(nejspíš Windows-1250). Zvolte kódování, ve kterém soubor číst; písmena "
                        "v tom druhém budou porušená")},
    };
    for (const auto& c : cases) {
        // The block is full beforehand, so even a partly applied file would change some bytes.
        auto block = everySlotFilled(c.chosen, QStringLiteral("a"));
        const auto before = std::make_unique<NumberListBlock>(*block);
        const NumberListCsv::Reading reading = NumberListCsv::import(c.csv, *block, c.chosen);
        EXPECT_FALSE(reading.ok()) << c.name;
        // A refused reading hands out no rows at all, not even the good ones, so a caller can't
        // store half a file by accident.
        EXPECT_TRUE(reading.rows.empty()) << c.name;
        // The whole text is compared, so an extra problem or a different order fails as well.
        EXPECT_EQ(reading.problemText(c.chosen), c.problems) << c.name;
        expectSameBytes(*block, *before, c.name);
    }
}

TEST(NumberListCsv, ListsTwentyBadRowsAndCountsTheRest) {
    QByteArray csv = header(czechEdition);
    // The last flag is 7 in the bad rows. Forty rows less the ten multiples of 4 leave thirty bad
    // ones, and slot i stands on line i + 1.
    for (int i = 1; i <= 40; ++i)
        csv += i % 4 == 0 ? row(QByteArray::number(i), "1")
                          : row(QByteArray::number(i), "1", "0,0,0,0,0,0,0,7");
    // 30 bad rows (every row whose slot is not a multiple of 4), from line 2 on.
    auto block = newBlock();
    const NumberListCsv::Reading reading = NumberListCsv::import(csv, *block, czechEdition);
    // The list stops at twenty problems and the other ten are only counted. It must be an ASSERT,
    // because taking the first and last problem of an empty list would be undefined.
    ASSERT_EQ(reading.problems.size(), 20u);
    EXPECT_EQ(reading.unlistedProblems, 10);
    EXPECT_EQ(reading.problems.front().line, 2);
    // Each four slots bring three bad rows, so slots 1 to 24 give 18; slot 25 is the 19th and slot
    // 26 the 20th.
    EXPECT_EQ(reading.problems.back().line, 27); // slot 26, the 20th bad one
    const QStringList lines = reading.problemText(czechEdition).split(u'\n');
    // Twenty problems, one to a line, and the closing line with the count of the rest.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.front(),
              QStringLiteral("řádek 2: ve sloupci „progB_out2“ je „7“, smí tam být jen 0 nebo 1"));
    EXPECT_EQ(lines.back(), QStringLiteral("a 10 dalších"));
    // The language is chosen when the text is made and not when the file is read, so one reading
    // can be shown in either.
    EXPECT_EQ(reading.problemText(englishEdition).split(u'\n').back(),
              QStringLiteral("and 10 more"));
    // The ten good rows were not stored either.
    expectSameBytes(*block, *newBlock(), "30 bad rows");
}

TEST(NumberListCsv, FilesGoThroughTheSameChecks) {
    // The folder and the files in it are removed when this object goes out of scope.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("numbers.csv"));
    const auto original = everySlotFilled(czechEdition, QStringLiteral("ž"));
    // Each slot has a number here, so writing only the used rows still covers the whole list.
    ASSERT_TRUE(
        NumberListCsv::writeFile(path, *original, czechEdition, NumberListCsv::Rows::used, u';'));
    auto copy = newBlock();
    const NumberListCsv::Reading reading = NumberListCsv::importFile(path, *copy, czechEdition);
    ASSERT_TRUE(reading.ok()) << reading.problemText(czechEdition).toStdString();
    expectSameSlots(*copy, *original, czechEdition, "through a file");

    const QString missing = folder.filePath(QStringLiteral("none.csv"));
    // The reading carries the failure to open the file as a problem text, without a line number in
    // front of it.
    EXPECT_EQ(NumberListCsv::importFile(missing, *copy, czechEdition).problemText(czechEdition),
              QStringLiteral("soubor %1 nelze přečíst").arg(missing));

    // Larger than any list, yet every row good: refused before reading a row.
    QFile large(path);
    // Opening for writing alone truncates, so the list written above is gone from this path.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write(header(czechEdition));
    // The line breaks alone reach the limit, and the header and the row push the file past it.
    // Blank lines are otherwise skipped, so size is the only ground for refusal.
    const QByteArray blankLines(NumberListCsv::maxFileSize, '\n');
    large.write(blankLines);
    large.write(row("1", "1"));
    // Closing flushes the buffered bytes; without it the import could see a shorter file.
    large.close();
    const NumberListCsv::Reading tooLarge = NumberListCsv::importFile(path, *copy, czechEdition);
    EXPECT_EQ(tooLarge.problemText(czechEdition),
              QStringLiteral("soubor je větší než 4096 kB, tak velký seznam čísel být nemůže"));
    // The copy still holds the first import, so neither the missing file nor the large one touched
    // it.
    expectSameSlots(*copy, *original, czechEdition, "after the refused files");
}

// The bytes decide the encoding: UTF-8 with or without its mark, else the
// edition's code page; a file that mixes the two is read only in the encoding
// the user names. The reading says which encoding it used.
TEST(NumberListCsv, ReadsUtf8AndTheEditionsCodePageFromTheBytes) {
    using Encoding = CsvEncoding::Encoding;
    const QByteArray czechHeader = header(czechEdition, u';');
    const QByteArray englishHeader = header(englishEdition);
    // The bytes C5 99 are "ř" in UTF-8, while a lone E8 is not valid UTF-8 but is "č" in
    // Windows-1250. No single encoding reads both rows as they were meant.
    const QByteArray mixed = header(czechEdition) + row("1", "\xC5\x99") + row("2", "\xE8");
    // Some literals are split after a hex escape because the escape takes every hex digit that
    // follows: "\x8A" directly before an e would be read as one longer number.
    const struct {
        const char* name;
        const Edition& chosen;
        QByteArray csv;
        Encoding asked;
        Encoding used;
        QString number; // of the only or last row; empty: refused
    } cases[] = {
        {"Windows-1250, semicolons", czechEdition,
         czechHeader + "3;\x8A"
                       "e\x9A"
                       "k \xC8\xED\xF8;0;0;0;0;0;0;0;0\r\n",
         Encoding::automatic, Encoding::windows1250, QStringLiteral("Šešk Číř")},
        {"UTF-8 without its mark", czechEdition,
         czechHeader + "3;\xC5\xA0"
                       "e\xC5\xA1"
                       "k;0;0;0;0;0;0;0;0\r\n",
         Encoding::automatic, Encoding::utf8, QStringLiteral("Šešk")},
        {"UTF-8 with its mark", czechEdition,
         "\xEF\xBB\xBF" + czechHeader + "3;\xC4\x8D;0;0;0;0;0;0;0;0\r\n", Encoding::automatic,
         Encoding::utf8, QStringLiteral("č")},
        {"plain ASCII is UTF-8", czechEdition, czechHeader + "3;+420 1;0;0;0;0;0;0;0;0\r\n",
         Encoding::automatic, Encoding::utf8, QStringLiteral("+420 1")},
        {"Windows-1252 in the English edition", englishEdition,
         englishHeader + "3,Jos\xE9 \x80,0,0,0,0,0,0,0\r\n", Encoding::automatic,
         Encoding::windows1252, QStringLiteral("José €")},
        {"UTF-8 asked, Windows-1250 bytes", czechEdition,
         czechHeader + "3;\xE8;0;0;0;0;0;0;0;0\r\n", Encoding::utf8, Encoding::utf8, QString()},
        {"Windows-1250 asked for a UTF-8 file", czechEdition,
         czechHeader + "3;\xC4\x8D;0;0;0;0;0;0;0;0\r\n", Encoding::windows1250,
         Encoding::windows1250, QStringLiteral("ÄŤ")},
        {"a mixed file, found", czechEdition, mixed, Encoding::automatic, Encoding::windows1250,
         QString()},
        {"a mixed file read as UTF-8", czechEdition, mixed, Encoding::utf8, Encoding::utf8,
         QString()},
        {"a mixed file read as Windows-1250", czechEdition, mixed, Encoding::windows1250,
         Encoding::windows1250, QStringLiteral("č")},
    };
    for (const auto& c : cases) {
        const NumberListCsv::Reading reading = NumberListCsv::read(c.csv, c.chosen, c.asked);
        // Checked before the refusal, since a refused reading also names its encoding: the mixed
        // file left to automatic reports the edition's code page.
        EXPECT_EQ(reading.encoding, c.used) << c.name;
        if (c.number.isEmpty()) {
            EXPECT_FALSE(reading.ok()) << c.name;
            // Tells a refusal over encoding apart from other faults, so a caller knows that naming
            // another encoding may help.
            EXPECT_TRUE(reading.encodingRefused) << c.name;
            continue;
        }
        ASSERT_TRUE(reading.ok()) << c.name << "\n" << reading.problemText(c.chosen).toStdString();
        // The mixed file has two rows and its last one holds the E8 byte, which Windows-1250 reads
        // as "č". A named encoding is followed even when the bytes suit another: C4 8D, "č" in
        // UTF-8, comes out as "ÄŤ".
        EXPECT_EQ(reading.rows.back().number, c.number) << c.name;
    }
}
