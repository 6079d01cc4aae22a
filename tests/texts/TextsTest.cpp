// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/Texts.h"
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

namespace {
// The highest text number. The scans below stop here, and the next number must have no text, so
// adding an entry to the table means raising this too.
constexpr int lastNumber = 229;

// Bound during static initialisation, so both editions have to be obtainable before the tests
// start.
const Edition& czech = Edition::czech();
const Edition& english = Edition::english();

// Collects the numbers instead of asserting on each, so that one comparison with a listed set
// catches both missing and extra entries. The condition is a plain function pointer: a lambda
// passed here must not capture anything.
std::set<int> numbersWhere(const Edition& chosen, bool (*holds)(const QString&)) {
    std::set<int> numbers;
    for (int n = 1; n <= lastNumber; ++n) {
        if (holds(loadText(chosen, n))) numbers.insert(n);
    }
    return numbers;
}

// The empty string is excluded explicitly. It has 0 spaces and size 0, so the count alone would
// let a missing text pass as a blank one.
bool isAllBlank(const QString& text) {
    return !text.isEmpty() && text.count(QLatin1Char(' ')) == text.size();
}
} // namespace

TEST(Texts, SampleEntriesReadExactlyInBothEditions) {
    struct Case {
        int number;
        const char* czech;
        const char* english;
    };
    // Spaces are part of the expected texts: Czech entry 2 ends in one, and entry 82 has two
    // before "63". Tidying them here would break the exact comparison.
    const Case cases[] = {
        {1, "DornakCZ-18-09-12", "Dornak-16-03-08 CZ"},
        {2, "Vela-TOLMA-CZ-18-10-10 ", "Vela-TOLMA-CZ-16-03-29"},
        {3, "přenos ", "transmission "},
        {4, "název uzivatele", " "},
        {11, "přenos ", "transmission"},
        {14, " ", " "},
        {49, "Nazev uzivatele ", "User name"},
        {78, "název uživatele (max. 63 znaků)", "user name (max. 63 marks)"},
        {79, "povolit název\n uživatele v sms\nzprávách", "enable user\n name in sms\nmessages"},
        {82, "název (max.  63 znaků", "name (max.  63 marks"},
        {87, "tichý\npoplach", "silent\nalarm"},
        {91, "hlídání výpadku\nstř. napětí", "gurd \nfallout"},
        {92, "min.[0.1°C]", "min.[0.1°C]"},
        {112, "přímé řízení výstupů", "output direct control"},
        {119, "hystereze [0.1°C] ", "hysteresis [0.1°C] "},
        {140, "minimální doba\nzvonění [sec]", "minimal ring\ntime [sec]"},
        {145, "načti info", "load info "},
        {156, "historie\\", "history\\"},
        {163, "seznam čísel je plný, neúspěšné přidání tlf. čísla",
         "phone list full unsuccessful phone number supplementing"},
        {191, "out1", " "},
        {203, "ID-uzivatele", "KW7096Q"},
        {208, "Hostname nalezen", "Hostname not found"},
        {227, "nacitani dat ze serveru", "server data downloading"},
        {228, " ", "   "},
        {229, " ", " "},
    };
    for (const Case& c : cases) {
        // The literals are read as UTF-8, since letters such as "ř" and the degree sign take more
        // than one byte each.
        EXPECT_EQ(loadText(czech, c.number), QString::fromUtf8(c.czech)) << c.number;
        EXPECT_EQ(loadText(english, c.number), QString::fromUtf8(c.english)) << c.number;
    }
}

TEST(Texts, EveryNumberFromOneTo229HasATextAndNoOtherDoes) {
    for (const Edition* chosen : {&czech, &english}) {
        for (int n = 1; n <= lastNumber; ++n) {
            // Blank entries pass this check because they hold at least one space; an empty string
            // stands for "no such text".
            EXPECT_FALSE(loadText(*chosen, n).isEmpty()) << n;
            EXPECT_TRUE(hasText(*chosen, n)) << n;
        }
        // 0 and 230 are the direct neighbours of the valid range. loadText() must answer with an
        // empty string for such numbers, and hasText() must agree with it.
        for (int n : {-1, 0, lastNumber + 1, 1025, 61440}) {
            EXPECT_TRUE(loadText(*chosen, n).isEmpty()) << n;
            EXPECT_FALSE(hasText(*chosen, n)) << n;
        }
    }
}

// The lists of entries that end in a space, as written down for the editions,
// must be exactly the entries of the table that do so: a lost or added space
// in the table shows here.
TEST(Texts, TrailingSpacesStandExactlyWhereTheyAreListed) {
    // The editions need separate lists: entry 11 is "přenos " in Czech but "transmission" in
    // English, while 145 is "load info " in English and "načti info" in Czech.
    const std::set<int> czechListed = {2,  3,  5,   11,  17,  34,  38,  40,  49,  50,  61,
                                       73, 85, 117, 118, 119, 126, 130, 131, 135, 160, 170};
    const std::set<int> englishListed = {3,   5,   17,  34,  38,  40,  61,  73,  85,  117,
                                         118, 119, 126, 130, 131, 135, 145, 146, 148, 170};
    const auto endsInSpace = [](const QString& text) {
        // An entry such as 14, a single space, also ends in a space; those are left to the test of
        // blank entries.
        return text.endsWith(QLatin1Char(' ')) && !isAllBlank(text);
    };
    EXPECT_EQ(numbersWhere(czech, endsInSpace), czechListed);
    EXPECT_EQ(numbersWhere(english, endsInSpace), englishListed);
}

TEST(Texts, BlankEntriesAreExactlyTheListedOnes) {
    const std::set<int> blankInBoth = {14,  15,  19,  25,  26,  27,  28,  33,  48,
                                       141, 143, 144, 149, 157, 158, 159, 168, 169,
                                       193, 194, 195, 196, 197, 228, 229};
    // The English edition lacks the features these entries name.
    std::set<int> blankInEnglish = blankInBoth;
    // English only adds to the common set, so an entry blank in Czech is blank in English too.
    // Entry 191, for instance, reads "out1" in Czech and is blank in English.
    blankInEnglish.insert({4, 44, 45, 46, 47, 191, 192});

    EXPECT_EQ(numbersWhere(czech, isAllBlank), blankInBoth);
    EXPECT_EQ(numbersWhere(english, isAllBlank), blankInEnglish);
    for (int n : blankInEnglish) {
        // isAllBlank() accepts a run of any length, so the exact width is checked here: three
        // spaces for 228 and one for the others.
        const QString expected = n == 228 ? QStringLiteral("   ") : QStringLiteral(" ");
        EXPECT_EQ(loadText(english, n), expected) << n;
        // The entries added for English have words in Czech and are skipped. For the rest the
        // Czech text is one space, 228 included.
        if (blankInBoth.count(n) != 0) {
            EXPECT_EQ(loadText(czech, n), " ") << n;
        }
    }
}

TEST(Texts, LineBreaksStandOnlyInTheirEntries) {
    const auto hasLineBreak = [](const QString& text) { return text.contains(QLatin1Char('\n')); };
    // One list serves both editions: the wording differs but the same entries are broken, as 87 is
    // into "tichý" and "poplach" or "silent" and "alarm".
    const std::set<int> withBreaks = {79, 87, 91, 140};
    EXPECT_EQ(numbersWhere(czech, hasLineBreak), withBreaks);
    EXPECT_EQ(numbersWhere(english, hasLineBreak), withBreaks);
}

// The slips of the tables as first written are shown corrected: "ù" where
// Czech has "ů" (a code-page mix-up) and misspelt English words. None of
// these texts is sent to a unit or stored in a settings file.
TEST(Texts, DisplayedTextsCarryNoSlipsOfTheFirstTables) {
    // Byte 0xF9 is "ů" in Windows-1250 and "ù" in Windows-1252, so Czech text decoded with the
    // wrong page shows this letter.
    const auto hasCodePageSlip = [](const QString& text) { return text.contains(u'ù'); };
    const auto hasMisspelling = [](const QString& text) {
        // Static, so the pattern is compiled once and not for each entry; it also needs no
        // capture, which numbersWhere() would not accept. The word boundaries matter: without them
        // "unknow" would match inside the correct "unknown event" of entry 167.
        static const QRegularExpression misspelt(
            QStringLiteral("\\b(transmision|lenght|numebr|addres|unknow)\\b"));
        return text.contains(misspelt);
    };
    EXPECT_EQ(numbersWhere(czech, hasCodePageSlip), std::set<int>());
    EXPECT_EQ(numbersWhere(english, hasMisspelling), std::set<int>());
    // The corrected entries keep the rest of their wording.
    EXPECT_EQ(loadText(czech, 78), QString::fromUtf8("název uživatele (max. 63 znaků)"));
    EXPECT_EQ(loadText(english, 167), QStringLiteral("unknown event"));
}

// SettingsTest.cpp expects the same name from AppSettings::load() without a file, so a change of
// the default has to be made in both places.
TEST(RelayTexts, HostTextIsTheBuiltInDefault) {
    // The internet page shows the setting relay/host; the table holds its default.
    EXPECT_EQ(loadText(czech, 202), "localhost");
    EXPECT_EQ(loadText(english, 202), "localhost");
}

// An empty string means that the user set no id, which is also what load() gives without a
// settings file. Only then does the edition matter: each has its own text 203. An id that is set
// comes back unchanged.
TEST(RelayTexts, UserIdIsTheSettingElseText203OfTheEdition) {
    EXPECT_EQ(defaultUserId(czech, QString()), "ID-uzivatele");
    EXPECT_EQ(defaultUserId(english, QString()), "KW7096Q");
    EXPECT_EQ(defaultUserId(czech, QStringLiteral("KX42")), "KX42");
}

TEST(Editions, CarryTheirDifferences) {
    struct Case {
        // A reference, so the checks look at the edition itself and not at a copy.
        const Edition& chosen;
        Edition::Language language;
        CodePage codePage;
        int configurationBlockSize;
        bool hasMasterNumber;
        bool writeClockVisible;
        bool hasClearHistory;
    };
    // The values are matched to the fields by position. The three flags at the end share a type,
    // so reordering the fields without the rows would still compile and check the wrong flags.
    const Case cases[] = {
        {czech, Edition::Language::czech, CodePage::windows1250, 200, true, false, true},
        {english, Edition::Language::english, CodePage::windows1252, 198, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.chosen.language, c.language);
        EXPECT_EQ(c.chosen.codePage, c.codePage);
        EXPECT_EQ(c.chosen.configurationBlockSize, c.configurationBlockSize);
        EXPECT_EQ(c.chosen.hasMasterNumber, c.hasMasterNumber);
        EXPECT_EQ(c.chosen.writeClockVisible, c.writeClockVisible);
        EXPECT_EQ(c.chosen.hasClearHistory, c.hasClearHistory);
    }
}
