// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/UnitComparison.h"
#include "QtPrinting.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const Edition& comparedCzech = Edition::czech();
const Edition& comparedEnglish = Edition::english();

using Change = std::function<void(SettingsImage&)>;

// A unit with something in every field.
std::unique_ptr<SettingsImage> filledImage(const Edition& chosen) {
    const CodePage page = chosen.codePage;
    auto image = std::make_unique<SettingsImage>(chosen);
    ConfigurationBlock& configuration = image->configuration;
    // The Ž has to survive the code page of either edition: the English test also expects this
    // name back unchanged.
    configuration.setText(ConfigurationBlock::userName, QStringLiteral("Žumpa"), page);
    configuration.setText(ConfigurationBlock::outputName[0], QStringLiteral("brána"), page);
    configuration.setText(ConfigurationBlock::outputName[1], QStringLiteral("vrata"), page);
    configuration.setNumber(ConfigurationBlock::closureTime[0], 3);
    configuration.setNumber(ConfigurationBlock::closureTime[1], 5);
    configuration.setByte(ConfigurationBlock::ringTime, 2);
    // Each slot gets a number that ends in its own index with six digits, so slot 2047 holds
    // +420777002047 and a mixed-up slot shows in the text.
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot)
        image->numberList.setNumber(
            slot,
            QStringLiteral("+420777%1").arg(static_cast<qulonglong>(slot), 6, 10, QChar(u'0')),
            page);
    // Slots count from 0 and the lines from 1, so this one is reported as number 17.
    image->numberList.setNumber(16, QStringLiteral("+420777123456"), page);
    // The hour tells the column and the minute is always 5: column 0 reads 06:05 and column 1, the
    // end of programme A, 07:05.
    for (int day = 0; day < WeekProgramBlock::days; ++day)
        for (int column = 0; column < WeekProgramBlock::columns; ++column)
            image->weekProgram.setTime(column, day, static_cast<uint8_t>(6 + column), 5);
    image->server.putUserId(QStringLiteral("ABC"), page);
    image->server.putServerName(QStringLiteral("relay.example"), page);
    return image;
}

// Starts from two equal images and changes each on its own, so every line in the result comes from
// one of the two changes. The unit goes first and the page second, the order in which the lines
// give their values.
QStringList differencesAfter(const Edition& chosen, const Change& changeUnit,
                             const Change& changePage) {
    auto unit = filledImage(chosen);
    auto page = filledImage(chosen);
    changeUnit(*unit);
    changePage(*page);
    return UnitComparison::differences(*unit, *page, chosen);
}

// Stands for the side that a case leaves as it was.
void nothing(SettingsImage&) {}

} // namespace

// Each case changes the unit, the page or both, and lists the exact lines expected. An empty list
// means that the images differ in bytes but not in anything a page shows.
TEST(UnitComparison, NamesEachChangedFieldAsThePagesDo) {
    const CodePage cz = comparedCzech.codePage;
    const struct {
        const char* name;
        Change unit;
        Change page;
        QStringList lines;
    } cases[] = {
        {"a number",
         nothing,
         [&](SettingsImage& i) { i.numberList.setNumber(16, QStringLiteral("+420777123457"), cz); },
         {QStringLiteral("číslo 17: jednotka +420777123456, stránka +420777123457")}},
        {"an emptied number",
         [&](SettingsImage& i) { i.numberList.setNumber(4, {}, cz); },
         [&](SettingsImage& i) { i.numberList.setNumber(4, QStringLiteral("x"), cz); },
         {QStringLiteral("číslo 5: jednotka (prázdné), stránka x")}},
        {"out1 of a number",
         [](SettingsImage& i) { i.numberList.setFlags(2, NumberFlag::output1); },
         nothing,
         {QStringLiteral("číslo 3, out1: jednotka 1, stránka 0")}},
        {"two flags and the number of the last slot",
         [&](SettingsImage& i) { i.numberList.setNumber(2047, QStringLiteral("1"), cz); },
         [](SettingsImage& i) {
             // Each flag makes a line of its own, after the line for the number of the same slot.
             i.numberList.setFlags(2047, NumberFlag::master | NumberFlag::programBOutput2);
         },
         {QStringLiteral("číslo 2048: jednotka 1, stránka +420777002047"),
          QStringLiteral("číslo 2048, master číslo: jednotka 0, stránka 1"),
          QStringLiteral("číslo 2048, povolit program B out2: jednotka 0, stránka 1")}},
        {"info sms and programme A",
         nothing,
         [](SettingsImage& i) {
             i.numberList.setFlags(0, NumberFlag::infoSms | NumberFlag::programAOutput1);
         },
         {QStringLiteral("číslo 1, info sms: jednotka 0, stránka 1"),
          QStringLiteral("číslo 1, povolit program A out1: jednotka 0, stránka 1")}},
        {"bytes after a number's end",
         nothing,
         [](SettingsImage& i) {
             // The number in slot 0 has 13 characters, so its text ends at byte 13 and byte 15
             // lies behind the end. The byte is changed in a copy of the whole block, which is
             // then taken back. What follows the end of a text is no difference.
             std::array<uint8_t, NumberListBlock::size> bytes;
             i.numberList.copyTo(bytes.data());
             bytes[NumberListBlock::numberField(0).offset + 15] = 'Z';
             i.numberList.take(bytes.data());
         },
         {}},
        {"a week program time",
         nothing,
         [](SettingsImage& i) { i.weekProgram.setTime(1, 3, 7, 15); },
         {QStringLiteral("týdenní program, čtvrtek A konec: 07:05 / 07:15")}},
        {"a day of a programme's output",
         [](SettingsImage& i) { i.weekProgram.setDayMask(3, 0x80); },
         [](SettingsImage& i) { i.weekProgram.setDayMask(3, 1 << 6); },
         {QStringLiteral("týdenní program, neděle B out2: jednotka 0, stránka 1")}},
        {"user name",
         nothing,
         [&](SettingsImage& i) {
             // The text is longer than the old one by a letter and replaces it whole; the line
             // shows both names in full.
             i.configuration.setText(ConfigurationBlock::userName, QStringLiteral("Studna"), cz);
         },
         {QStringLiteral("název uživatele: jednotka Žumpa, stránka Studna")}},
        {"output 2 and its closure time",
         nothing,
         [&](SettingsImage& i) {
             // An emptied name is shown by a word in brackets, so the line does not end in
             // nothing.
             i.configuration.setText(ConfigurationBlock::outputName[1], {}, cz);
             // The largest value of 16 bits, which has to show as 65535 and not as a negative
             // number.
             i.configuration.setNumber(ConfigurationBlock::closureTime[1], 65535);
         },
         {QStringLiteral("výstup 2, název: jednotka vrata, stránka (prázdné)"),
          QStringLiteral("výstup 2, doba sepnutí[sec]: jednotka 5, stránka 65535")}},
        {"ring time and the options",
         nothing,
         [](SettingsImage& i) {
             // Four neighbouring settings change together and give four separate lines. The ring
             // time shows its number, the options show 0 or 1.
             i.configuration.setByte(ConfigurationBlock::ringTime, 9);
             i.configuration.setByte(ConfigurationBlock::gprs, 1);
             i.configuration.setByte(ConfigurationBlock::unauthorisedRinging, 1);
             i.configuration.setByte(ConfigurationBlock::masterNumber, 1);
         },
         {QStringLiteral("minimální doba zvonění [sec]: jednotka 2, stránka 9"),
          QStringLiteral("povolit GPRS: jednotka 0, stránka 1"),
          QStringLiteral("neautorizovat zvonění: jednotka 0, stránka 1"),
          QStringLiteral("povolit master číslo: jednotka 0, stránka 1")}},
        {"an option ticked either way",
         [](SettingsImage& i) { i.configuration.setByte(ConfigurationBlock::gprs, 2); },
         [](SettingsImage& i) { i.configuration.setByte(ConfigurationBlock::gprs, 1); },
         {}},
        {"server settings",
         nothing,
         [&](SettingsImage& i) {
             // Both server texts change, and each is reported under its own name.
             i.server.putUserId(QStringLiteral("XYZ"), cz);
             i.server.putServerName(QStringLiteral("localhost"), cz);
         },
         {QStringLiteral("internet, ID uživatele: jednotka ABC, stránka XYZ"),
          QStringLiteral("internet, internetová adresa obslužného serveru: jednotka relay.example, "
                         "stránka localhost")}},
        {"the pages' order",
         [](SettingsImage& i) { i.weekProgram.setTime(0, 0, 0, 0); },
         [&](SettingsImage& i) {
             // The changes are made from the last block to the first, yet the lines come out as
             // configuration, numbers, week program, server. The order is that of the comparison,
             // not of the changes.
             i.server.putUserId(QStringLiteral("XYZ"), cz);
             i.numberList.setFlags(0, NumberFlag::output2);
             i.configuration.setByte(ConfigurationBlock::gprs, 1);
         },
         {QStringLiteral("povolit GPRS: jednotka 0, stránka 1"),
          QStringLiteral("číslo 1, out2: jednotka 0, stránka 1"),
          QStringLiteral("týdenní program, pondělí A začátek: 00:00 / 06:05"),
          QStringLiteral("internet, ID uživatele: jednotka ABC, stránka XYZ")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(differencesAfter(comparedCzech, c.unit, c.page), c.lines) << c.name;
}

// Checks the English words and block layout with changes on both sides. The expected lines follow
// the same order as the Czech ones.
TEST(UnitComparison, EnglishEditionInItsOwnWordsWithoutTheMasterNumber) {
    const CodePage en = comparedEnglish.codePage;
    const QStringList lines = differencesAfter(
        comparedEnglish,
        [](SettingsImage& i) {
            // Both flags are set in the unit, but only out1 makes a line: this edition has no
            // master number, so its pages have nowhere to show that flag.
            i.numberList.setFlags(2, NumberFlag::output1 | NumberFlag::master);
        },
        [&](SettingsImage& i) {
            i.weekProgram.setTime(1, 3, 7, 15);
            i.configuration.setText(ConfigurationBlock::userName, QStringLiteral("Pump"), en);
            // Zero is a value like any other and shows as 0, not as an empty field.
            i.configuration.setNumber(ConfigurationBlock::closureTime[0], 0);
            i.configuration.setByte(ConfigurationBlock::ringTime, 0);
            i.configuration.setByte(ConfigurationBlock::gprs, 1);
            i.server.putServerName(QStringLiteral("localhost"), en);
        });
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("user name: unit Žumpa, page Pump"),
                         QStringLiteral("output 1, closure time[sec]: unit 3, page 0"),
                         QStringLiteral("minimal ring time [sec]: unit 2, page 0"),
                         QStringLiteral("enable GPRS: unit 0, page 1"),
                         QStringLiteral("number 3, out1: unit 1, page 0"),
                         QStringLiteral("week program, Thursday A end: 07:05 / 07:15"),
                         QStringLiteral("internet, server internet address: unit relay.example, "
                                        "page localhost"),
                     }));
}

// Every bit of every field, flipped alone, makes exactly one line, except
// the bits no page shows. The number list's slots are all alike; its first
// and last are enough.
TEST(UnitComparison, EveryFieldIsCompared) {
    for (const Edition* chosen : {&comparedCzech, &comparedEnglish}) {
        // The options and flags stay 0 as in a fresh image, so any flipped bit turns an option on
        // and makes a line. From 1, flipping the next bit would give 3, which still counts as
        // ticked, and no line would come.
        auto base = std::make_unique<SettingsImage>(*chosen);
        // Texts at full length, so a byte of their end counts too.
        const CodePage page = chosen->codePage;
        // 63 characters fill the field up to its zero byte. With a shorter text, the bytes behind
        // its end could change without making a line, and the test would fail on them.
        base->configuration.setText(ConfigurationBlock::userName, QString(63, u'u'), page);
        base->configuration.setText(ConfigurationBlock::outputName[0], QString(63, u'o'), page);
        base->configuration.setText(ConfigurationBlock::outputName[1], QString(63, u'p'), page);
        for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot)
            base->numberList.setNumber(slot, QString(15, u'5'), page);
        base->server.putUserId(QString(63, u'i'), page);
        base->server.putServerName(QString(63, u's'), page);
        // The bytes every trial starts from. Each pass copies them, so just one bit differs from
        // the base at a time.
        const QByteArray baseBytes = base->bytes();

        // The places to try: the whole configuration, two slots of the number list, then the whole
        // server block and week program.
        std::vector<std::size_t> offsets;
        const std::size_t numbers = base->numberListOffset();
        // The configuration starts at 0 and ends where the number list begins, 200 bytes for Czech
        // and 198 for English.
        for (std::size_t i = 0; i < numbers; ++i)
            offsets.push_back(i);
        // A slot's number and its flags do not lie together: the flags of all slots come after the
        // last number, so each slot adds two separate ranges.
        for (std::size_t slot : {std::size_t{0}, NumberListBlock::slotCount - 1}) {
            for (std::size_t i = 0; i < NumberListBlock::slotSize; ++i)
                offsets.push_back(numbers + NumberListBlock::numberField(slot).offset + i);
            offsets.push_back(numbers + NumberListBlock::flagsField(slot).offset);
        }
        for (std::size_t i = base->serverOffset(); i < base->size(); ++i)
            offsets.push_back(i);

        // The day masks are the last part of the image, so every offset from here to the end
        // belongs to one of them.
        const std::size_t firstMask = base->weekProgramOffset() + WeekProgramBlock::dayMasks.offset;
        // One image serves all trials, as take() replaces everything and no earlier flip stays
        // behind.
        auto changed = std::make_unique<SettingsImage>(*chosen);
        for (std::size_t offset : offsets) {
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray bytes = baseBytes;
                // The shift and the exclusive or work on int, so the result is cast back to the
                // one byte stored.
                bytes[offset] = static_cast<char>(bytes[offset] ^ (1 << bit));
                ASSERT_TRUE(changed->take(bytes));
                // True for the flag bytes of the number list, which run from the end of the
                // numbers to the start of the server block.
                const bool isFlags = offset >= numbers + NumberListBlock::flagsOffset &&
                                     offset < base->serverOffset();
                // A mask has seven days, so its top bit belongs to none. Bit 3 of the flags is the
                // master flag, which goes unseen in the edition without a master number.
                const bool unseen = (offset >= firstMask && bit == 7) ||
                                    (isFlags && bit == 3 && !chosen->hasMasterNumber);
                const QStringList lines = UnitComparison::differences(*base, *changed, *chosen);
                // Stops at the first wrong bit and names it; one mistake in the comparison could
                // otherwise fail at thousands of places. Both a missing line and a second one
                // count as wrong, so fields must neither be skipped nor reported twice.
                ASSERT_EQ(lines.size(), unseen ? 0 : 1) << "offset " << offset << " bit " << bit
                                                        << ": " << lines.join(u'\n').toStdString();
            }
        }
    }
}

// No differences give one sentence in the words of the edition, so the text is not empty.
// Otherwise each line ends with a newline, the last one too.
TEST(UnitComparison, TextHasOneLinePerDifferenceOrSaysTheyAgree) {
    EXPECT_EQ(UnitComparison::text({}, comparedCzech),
              QStringLiteral("jednotka a stránka se shodují\n"));
    EXPECT_EQ(UnitComparison::text({}, comparedEnglish),
              QStringLiteral("the unit and the page agree\n"));
    EXPECT_EQ(UnitComparison::text({QStringLiteral("a"), QStringLiteral("b")}, comparedCzech),
              QStringLiteral("a\nb\n"));
}
