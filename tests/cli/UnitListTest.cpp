// SPDX-License-Identifier: GPL-3.0-or-later
// The units list of a fleet and the names of its files, without processes.
#include "cli/UnitList.h"
#include "CliRig.h"
#include "cli/ExitCode.h"
#include "cli/FileNamePattern.h"
#include "cli/Invocation.h"
#include "cli/RunReport.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Puts a parsed route into one line, so that a whole list can be compared at once and a mismatch
// is readable. A zero stands for a number the text did not give: a device file has no com number,
// and a relay address may come without a port.
QString routeOf(const UnitRoute& unit) {
    if (unit.path == UnitRoute::Path::serial)
        return QStringLiteral("serial %1 %2").arg(unit.port).arg(unit.portNumber);
    if (unit.relayHost.isEmpty()) return QStringLiteral("relay ") + unit.userId;
    return QStringLiteral("relay %1 at %2:%3").arg(unit.userId, unit.relayHost).arg(unit.relayPort);
}

} // namespace

TEST(UnitList, ReadsRoutesAndNamesSkippingCommentsAndBlankLines) {
    // The text mixes all three line ends: \r\n, \n and a lone \r. In the COM3 line the outer
    // blanks and those before the name go, but the two blanks inside "south  wing" stay. The relay
    // lines vary the case of the scheme and the host, and the last one has a bracketed IPv6
    // address and a user id that itself contains a slash.
    const UnitList list = UnitList::parse(QStringLiteral("# boiler rooms\r\n"
                                                         "\n"
                                                         "/dev/ttyUSB0\r\n"
                                                         "  COM3   south  wing \n"
                                                         "./tty-sim   sim\n"
                                                         "356938035643809 cottage\n"
                                                         "comfort-7\r"
                                                         "com1 north\rcom2 south\r"
                                                         "relay://Relay2.example.net:8080/KW7096Q"
                                                         "  depot\n"
                                                         "RELAY://10.0.0.5/356938035643809 barn\n"
                                                         "relay://[::1]:81/a@b/c\n"),
                                          QStringLiteral("units.txt"), Edition::english());
    // The error text is printed on failure, as it names the line that was not understood.
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    QStringList seen;
    for (const UnitRoute& unit : list.units)
        seen << routeOf(unit) + QStringLiteral(" / ") + unit.name;
    // A unit without a name takes one from its route: "ttyUSB0" from the end of the device path,
    // "comfort-7" from the user id. The host comes out in lower case, while the user id KW7096Q
    // keeps its capitals.
    EXPECT_EQ(seen, (QStringList{
                        QStringLiteral("serial /dev/ttyUSB0 0 / ttyUSB0"),
                        QStringLiteral("serial COM3 3 / south  wing"),
                        QStringLiteral("serial ./tty-sim 0 / sim"),
                        QStringLiteral("relay 356938035643809 / cottage"),
                        QStringLiteral("relay comfort-7 / comfort-7"),
                        QStringLiteral("serial com1 1 / north"),
                        QStringLiteral("serial com2 2 / south"),
                        QStringLiteral("relay KW7096Q at relay2.example.net:8080 / depot"),
                        // The same user id on a server of its own is another unit.
                        QStringLiteral("relay 356938035643809 at 10.0.0.5:0 / barn"),
                        QStringLiteral("relay a@b/c at ::1:81 / a@b/c"),
                    }));
}

TEST(UnitList, RefusesWhatWouldMakeTwoUnitsOneNamingTheLine) {
    const struct {
        const char* text;
        const char* english;
        const char* czech;
    } cases[] = {
        {"com1 a\ncom300 b\n", "units.txt:2: com300: ports are com1 to com256",
         "units.txt:2: com300: porty jsou com1 až com256"},
        {"com0\n", "units.txt:1: com0: ports are com1 to com256",
         "units.txt:1: com0: porty jsou com1 až com256"},
        {"id-1 north\nid-2 south\nid-1 east\n", "units.txt:3: id-1 is already on line 1",
         "units.txt:3: id-1 už je na řádku 1"},
        {"com3\nCOM3 other\n", "units.txt:2: COM3 is already on line 1",
         "units.txt:2: COM3 už je na řádku 1"},
        {"id-1 pump\n# x\nid-2 pump\n", "units.txt:3: the name \"pump\" is already on line 1",
         "units.txt:3: název „pump“ už je na řádku 1"},
        {"# nobody\n\n", "units.txt: lists no unit", "units.txt: neuvádí žádnou jednotku"},
        {"com1 a\ncom2 b\x1b[2Jc\n",
         "units.txt:2: a control character (U+001B) in the name or route",
         "units.txt:2: v názvu nebo trase je řídicí znak U+001B"},
        {"com1\tnorth\tside\n", "units.txt:1: a control character (U+0009) in the name or route",
         "units.txt:1: v názvu nebo trase je řídicí znak U+0009"},
        {"id\x7f-1 a\n", "units.txt:1: a control character (U+007F) in the name or route",
         "units.txt:1: v názvu nebo trase je řídicí znak U+007F"},
        {"relay://h.example/x a\nrelay://h.example/x b\n",
         "units.txt:2: relay://h.example/x is already on line 1",
         "units.txt:2: relay://h.example/x už je na řádku 1"},
    };
    for (const auto& c : cases) {
        // The edition is recognised by its address, which works as long as Edition::czech()
        // returns the same object at each call.
        for (const Edition* words : {&Edition::english(), &Edition::czech()}) {
            const UnitList list =
                UnitList::parse(QString::fromUtf8(c.text), QStringLiteral("units.txt"), *words);
            EXPECT_EQ(list.error,
                      QString::fromUtf8(words == &Edition::czech() ? c.czech : c.english))
                << c.text;
            // One bad line empties the whole list, even where the first line was good, so a caller
            // cannot go on with half a fleet.
            EXPECT_TRUE(list.units.empty()) << c.text;
        }
    }
}

TEST(FileNamePattern, NamesEachUnitsFileWithoutLeavingItsFolder) {
    // A fixed day passed in from outside keeps the expected names independent of the clock.
    const QDate day(2026, 12, 17);
    // Slashes belong to the pattern, not to the unit's name: "../../etc/x" becomes ".._.._etc_x"
    // and stays in "out". Tabs, blanks and the zero-width space turn into underscores too, while
    // Czech letters are kept. The name ".." is replaced by "unit". Of the imei only the digits
    // remain, "35-69 38" giving 356938, and an empty one gives "unknown".
    const struct {
        const char* pattern;
        const char* name;
        const char* imei;
        const char* expanded;
    } cases[] = {
        {"out/{name}-{date}.cfg", "pump house", "", "out/pump_house-2026-12-17.cfg"},
        {"out/{name}.cfg", "../../etc/x", "", "out/.._.._etc_x.cfg"},
        {"out/{name}.cfg", "..", "", "out/unit.cfg"},
        {"out/{name}.cfg", "čerpadlo v kotelně", "", "out/čerpadlo_v_kotelně.cfg"},
        {"out/{name}.cfg", "a\tb\u200bc/d", "", "out/a_b_c_d.cfg"},
        {"{imei}.cfg", "a", "35-69 38", "356938.cfg"},
        {"{imei}.cfg", "a", "", "unknown.cfg"},
        {"plain.cfg", "a", "1", "plain.cfg"},
    };
    for (const auto& c : cases) {
        const FileNamePattern pattern(QString::fromUtf8(c.pattern));
        EXPECT_EQ(pattern.expand(QString::fromUtf8(c.name), QString::fromUtf8(c.imei), day),
                  QString::fromUtf8(c.expanded))
            << c.pattern << " " << c.name;
    }
    // A pattern with only the date gives all units of one day the same file name, so it does not
    // count as naming the unit.
    EXPECT_TRUE(FileNamePattern(QStringLiteral("{imei}.cfg")).namesUnit());
    EXPECT_FALSE(FileNamePattern(QStringLiteral("{date}.cfg")).namesUnit());
}

TEST(RunReport, SummaryTableInTheLanguageOfTheRun) {
    const std::vector<UnitRoute> units = {UnitRoute::relayUser(QStringLiteral("north")),
                                          UnitRoute::relayUser(QStringLiteral("south-wing"))};
    // Results are matched to units by position, so both vectors need the same length and order.
    // The first entry keeps its default exit code, which the table shows as "ok".
    std::vector<UnitResult> results(2);
    results[0].seconds = 1.2;
    results[0].file = QStringLiteral("out/north.cfg");
    results[1].exitCode = ExitCode::refused;
    results[1].seconds = 0.5;
    // Columns are as wide as their longest entry plus two blanks: "south-wing" has ten characters,
    // so the second column starts after twelve. A unit without a file shows a dash.
    EXPECT_EQ(RunReport::summaryTable(units, results, Edition::english()),
              QStringLiteral("unit        result   seconds  file\n"
                             "north       ok           1.2  out/north.cfg\n"
                             "south-wing  refused      0.5  -\n"
                             "1 of 2 units succeeded\n"));
    // The widths count characters and not UTF-8 bytes, otherwise the accented Czech words would
    // push the seconds out of line.
    EXPECT_EQ(RunReport::summaryTable(units, results, Edition::czech()),
              QStringLiteral("jednotka    výsledek   sekundy  soubor\n"
                             "north       v pořádku      1.2  out/north.cfg\n"
                             "south-wing  odmítnuto      0.5  -\n"
                             "v pořádku 1 z 2 jednotek\n"));
    // JSON keeps its words whatever the language.
    EXPECT_EQ(RunReport::unitObject(units[1], results[1], Command::backup)
                  .value(QStringLiteral("result")),
              QStringLiteral("refused"));
}

// The language of the messages, as gettext picks the locale of messages.
TEST(LocaleLanguage, FollowsTheMessagesLocaleAndLanguageUnlessTheLocaleIsC) {
    // An empty string in a row means that the variable is unset. LC_ALL outranks LC_MESSAGES,
    // which outranks LANG: C.UTF-8 in the first beats cs_CZ in the last. LANGUAGE then overrides
    // the locale found, so "cs:en" gives Czech under en_US, but it is ignored when that locale is
    // C or POSIX.
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        bool czech;
    } cases[] = {
        {"", "", "cs_CZ.UTF-8", "", true},
        {"", "", "en_US.UTF-8", "", false},
        {"", "", "", "", false},
        {"C.UTF-8", "", "cs_CZ.UTF-8", "", false},
        {"", "cs_CZ", "en_GB.UTF-8", "", true},
        {"", "", "en_US.UTF-8", "cs:en", true},
        {"", "", "cs_CZ.UTF-8", "en", false},
        {"C", "", "", "cs", false},
        {"POSIX", "", "", "cs", false},
        {"", "", "sk_SK.UTF-8", "", false},
    };
    // The program's own locale is put back after, for the tests that follow.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    // An optional tells a variable that was not set from one set to an empty value, so that each
    // can be put back as it was.
    std::vector<std::optional<QByteArray>> saved;
    for (const char* name : names)
        saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                        : std::nullopt);
    for (const auto& c : cases) {
        const std::pair<const char*, const char*> variables[] = {{"LC_ALL", c.lcAll},
                                                                 {"LC_MESSAGES", c.lcMessages},
                                                                 {"LANG", c.lang},
                                                                 {"LANGUAGE", c.language}};
        // All four variables are set or removed in each row, so nothing from the row before, or
        // from the shell that started the tests, has a say in the result.
        for (const auto& [name, value] : variables) {
            if (*value != 0)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        // An expectation, not an assertion: leaving the test here would skip the loop that
        // restores the environment. The language also has to be worked out anew at each call,
        // since the variables change between rows.
        EXPECT_EQ(localeLanguage() == Edition::Language::czech, c.czech)
            << c.lcAll << " / " << c.lcMessages << " / " << c.lang << " / " << c.language;
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            qputenv(names[i], *saved[i]);
        else
            qunsetenv(names[i]);
    }
}

TEST(UnitList, RefusesABadRelayServerWithItsLine) {
    // Each route has one fault, among them an underscore, a leading hyphen or an empty part in the
    // host name, a port of zero, above 65535 or with a letter, a missing id, a missing host, and a
    // bracket left open.
    const char* routes[] = {
        "relay://bad_host/x",
        "relay://-a.example/x",
        "relay://a..example/x",
        "relay://a.example:0/x",
        "relay://a.example:70000/x",
        "relay://a.example:80a/x",
        "relay://a.example/",
        "relay://a.example",
        "relay:///x",
        "relay://me@a.example/x",
        "relay://[::1/x",
        "relay://a b/x",
    };
    for (const char* route : routes) {
        const QString text =
            QStringLiteral("com1 north\n") + QString::fromUtf8(route) + QStringLiteral(" south\n");
        const UnitList english =
            UnitList::parse(text, QStringLiteral("units.txt"), Edition::english());
        EXPECT_EQ(english.error, QStringLiteral("units.txt:2: “%1” is not a server and user id as "
                                                "relay://HOST[:PORT]/ID")
                                     .arg(QString::fromUtf8(route).section(u' ', 0, 0)))
            << route;
        EXPECT_TRUE(english.units.empty()) << route;
        const UnitList czech = UnitList::parse(text, QStringLiteral("units.txt"), Edition::czech());
        // Only the start is compared in Czech: the file, the line and the Czech opening quotation
        // mark. The rest of the sentence can be reworded without touching this test.
        EXPECT_TRUE(czech.error.startsWith(QStringLiteral("units.txt:2: „"))) << route;
    }
}
