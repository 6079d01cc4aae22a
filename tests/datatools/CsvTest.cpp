// The number list to and from CSV through the menu: a round trip of every
// slot and flag, the used slots only, and bad files that change nothing.
#include "DataToolsFixture.h"

#include "device/DeviceLink.h"
#include "device/NumberListBlock.h"
#include "pages/ConfigurationPage.h"
#include "support/gui/ListEntries.h"

#include <QAction>
#include <QDir>
#include <QListView>
#include <memory>
#include <ostream>

namespace {

const QByteArray header =
    "slot,number,out1,out2,info_sms,master,progA_out1,progA_out2,progB_out1,progB_out2\r\n";

class NumberCsv : public DataToolsFixture {
  protected:
    ConfigurationPage& page() const { return *window->configurationPage(); }
    QListView* list() const { return control<QListView>(configurationPage(), 1027); }
    QString csvPath(const char* name) const {
        return programFolder + QStringLiteral("config/") + QLatin1String(name);
    }
    // The page shows the block, as after a read from the unit.
    void show(const NumberListBlock& numbers) {
        numbers.copyTo(window->link().transferBuffer());
        page().takeNumberList();
    }
    // What the page would write to the unit now.
    NumberListBlock shown() {
        page().numberSelectionChanged();
        page().collectNumberList();
        return page().numberListBlock();
    }
    void exportTo(const QString& path, bool usedSlotsOnly) {
        action("usedSlotsOnly")->setChecked(usedSlotsOnly);
        answers.fileAnswers.push_back(path);
        trigger("exportNumbers");
    }
    void importFrom(const QString& path) {
        answers.fileAnswers.push_back(path);
        trigger("importNumbers");
    }
};

// Every slot holds a number (Czech letters, a comma, a quote) and a flag
// byte; the edition's own letters and flags come back.
struct EditionCase {
    const char* name;
    const Edition& (*edition)();
    QStringList names; // up to 10 characters each, in the edition's code page
};
void PrintTo(const EditionCase& c, std::ostream* out) {
    *out << c.name;
}

class NumberCsvRoundTrip : public NumberCsv, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(NumberCsvRoundTrip, EverySlotAndFlagComesBack) {
    const Edition& chosen = GetParam().edition();
    const QStringList& names = GetParam().names;
    openWindow(chosen);
    auto original = std::make_unique<NumberListBlock>();
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        original->setNumber(slot, QStringLiteral("%1 %2").arg(slot).arg(names[slot % names.size()]),
                            chosen.codePage);
        const auto flags = static_cast<uint8_t>(slot * 37 % 256);
        original->setFlags(slot, chosen.hasMasterNumber ? flags : flags & ~NumberFlag::master);
    }
    show(*original);
    const QString file = csvPath("all.csv");
    exportTo(file, false);
    EXPECT_EQ(status(), QStringLiteral("%1: %2").arg(chosen.language == Edition::Language::czech
                                                         ? QStringLiteral("Seznam čísel uložen")
                                                         : QStringLiteral("Number list saved"),
                                                     file));
    EXPECT_EQ(fileBytes(file).count("\r\n"), 1 + 2048);
    ASSERT_FALSE(page().isModified());

    show(*std::make_unique<NumberListBlock>()); // every slot empty
    importFrom(file);
    const NumberListBlock back = shown();
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        ASSERT_EQ(back.number(slot, chosen.codePage), original->number(slot, chosen.codePage))
            << slot;
        ASSERT_EQ(back.flags(slot), original->flags(slot)) << slot;
    }
    EXPECT_EQ(entryText(list(), 2047), QStringLiteral("2047 %1").arg(names[2047 % names.size()]));
    EXPECT_TRUE(page().isModified());
    EXPECT_TRUE(answers.lists.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Editions, NumberCsvRoundTrip,
    ::testing::Values(
        EditionCase{"czech",
                    &Edition::czech,
                    {QStringLiteral("Žďár"), QStringLiteral("Řečany"), QStringLiteral("a,b"),
                     QStringLiteral("\"q\""), QStringLiteral("ůňťě"), QStringLiteral("+420")}},
        EditionCase{"english",
                    &Edition::english,
                    {QStringLiteral("Café"), QStringLiteral("Ñandú"), QStringLiteral("a,b"),
                     QStringLiteral("\"q\""), QStringLiteral("Øre"), QStringLiteral("+44")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the used slots go out; coming back they replace their slots and
// leave the others, and "ulož čísla" writes the result.
TEST_F(NumberCsv, UsedSlotsReplaceTheirOwnAndSaveNumbersWritesThem) {
    openOn(UnitPath::serial);
    const CodePage cz = Edition::czech().codePage;
    auto numbers = std::make_unique<NumberListBlock>();
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot)
        numbers->setNumber(slot, NumberListBlock::emptySlotMark, cz);
    numbers->setNumber(0, QStringLiteral("+420603123456"), cz);
    numbers->setFlags(0, NumberFlag::output1 | NumberFlag::master);
    numbers->setFlags(9, NumberFlag::infoSms); // a flag without a number is used too
    show(*numbers);
    const QString file = csvPath("used");
    exportTo(file, true);
    EXPECT_EQ(fileBytes(file + QStringLiteral(".csv")),
              header + "1,+420603123456,1,0,0,1,0,0,0,0\r\n10,,0,0,1,0,0,0,0,0\r\n");

    numbers->setNumber(0, QStringLiteral("111"), cz);
    numbers->setFlags(0, 0);
    numbers->setNumber(4, QStringLiteral("Žďár 5"), cz);
    numbers->setFlags(4, NumberFlag::programBOutput2);
    show(*numbers);
    importFrom(file + QStringLiteral(".csv"));
    EXPECT_EQ(status(), QStringLiteral("Seznam čísel načten z %1.csv (řádků: 2); do jednotky ho "
                                       "zapíše „ulož čísla“.")
                            .arg(file));
    const NumberListBlock back = shown();
    EXPECT_EQ(back.number(0, cz), QStringLiteral("+420603123456"));
    EXPECT_EQ(back.flags(0), NumberFlag::output1 | NumberFlag::master);
    EXPECT_EQ(back.number(4, cz), QStringLiteral("Žďár 5"));
    EXPECT_EQ(back.flags(4), NumberFlag::programBOutput2);
    EXPECT_EQ(back.number(9, cz), NumberListBlock::emptySlotMark);
    EXPECT_EQ(back.flags(9), NumberFlag::infoSms);

    answers.answers.push_back(false); // no backup first
    press(configurationPage(), 1037);
    ASSERT_TRUE(statusShows(QStringLiteral("data uložena"))) << status().toStdString();
    EXPECT_EQ(unit().peek(NumberListBlock::address, NumberListBlock::size),
              std::vector<uint8_t>(back.data(), back.data() + NumberListBlock::size));
    EXPECT_FALSE(page().isModified());
}

// ---- Bad files ----------------------------------------------------------------

struct BadFile {
    const char* name;
    QByteArray content;
    QStringList listed; // the lines naming the bad rows
};
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

QByteArray manyBadRows() {
    QByteArray rows = header;
    for (int slot = 1; slot <= 25; ++slot)
        rows += QByteArray::number(slot) + ",123,2,0,0,0,0,0,0,0\r\n";
    return rows;
}

QStringList manyBadRowsListed() {
    QStringList lines;
    for (int line = 2; line <= 21; ++line)
        lines << QStringLiteral("řádek %1: ve sloupci „out1“ je „2“, smí tam být jen 0 nebo 1")
                     .arg(line);
    return lines << QStringLiteral("a 5 dalších");
}

class NumberCsvBadFile : public NumberCsv, public ::testing::WithParamInterface<BadFile> {};

TEST_P(NumberCsvBadFile, ChangesNothingAndNamesTheLine) {
    const BadFile& c = GetParam();
    openWindow();
    auto numbers = std::make_unique<NumberListBlock>();
    numbers->setNumber(0, QStringLiteral("before"), Edition::czech().codePage);
    show(*numbers);
    const QString file = csvPath("bad.csv");
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("config")));
    ASSERT_TRUE(writeFileBytes(file, c.content));
    const QStringList pages = pagesState();

    importFrom(file);
    EXPECT_EQ(changedLines(pages, pagesState()), "");
    EXPECT_FALSE(page().isModified());
    const QString rejected =
        QStringLiteral("Soubor %1 nebyl načten, seznam čísel se nezměnil.").arg(file);
    EXPECT_EQ(status(), rejected);
    ASSERT_EQ(answers.lists.size(), 1u);
    EXPECT_EQ(answers.lists[0].title, QStringLiteral("Chyby v souboru CSV"));
    EXPECT_FALSE(answers.lists[0].saveOffered);
    EXPECT_EQ(answers.lists[0].text.split(u'\n'), QStringList({rejected, QString()}) + c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NumberCsvBadFile,
    ::testing::Values(
        BadFile{"badSlot",
                header + "1,+420603123456,1,0,0,0,0,0,0,0\r\n0,+420123,0,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 3: pořadí „0“ není číslo od 1 do 2048")}},
        BadFile{"numberOf16Characters",
                header + "2,1234567890123456,0,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 2: číslo „1234567890123456“ je delší než 15 znaků")}},
        BadFile{"letterCp1250CannotHold",
                header + "3,+420 \xE6\x97\xA5,0,0,0,0,0,0,0,0\r\n", // U+65E5
                {QStringLiteral("řádek 2: číslo „+420 日“ obsahuje znak „日“, který jednotka "
                                "neumí uložit")}},
        BadFile{"flag2",
                header + "4,123,2,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 2: ve sloupci „out1“ je „2“, smí tam být jen 0 nebo 1")}},
        BadFile{"repeatedSlot",
                header + "5,111,0,0,0,0,0,0,0,0\r\n5,222,0,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 3: pořadí 5 už je na řádku 2")}},
        BadFile{"brokenQuote",
                header + "1,+420603123456,1,0,0,0,0,0,0,0\r\n6,\"+420,0,0,0,0,0,0,0,0\r\n"
                         "7,123,0,0,0,0,0,0,0,0\r\n",
                {QStringLiteral("řádek 3: uvozovky otevřené na tomto řádku se už neuzavřou")}},
        BadFile{"empty", "", {QStringLiteral("řádek 1: soubor je prázdný")}},
        BadFile{"headerOnly",
                header,
                {QStringLiteral("řádek 1: soubor má jen záhlaví, žádné řádky s čísly")}},
        BadFile{"twentyFiveBadRows", manyBadRows(), manyBadRowsListed()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
