// The units list of a fleet and the names of its files, without processes.
#include "cli/UnitList.h"
#include "CliRig.h"
#include "cli/FileNamePattern.h"

#include <gtest/gtest.h>

namespace {

QString routeOf(const UnitRoute& unit) {
    return unit.path == UnitRoute::Path::relay
               ? QStringLiteral("relay ") + unit.userId
               : QStringLiteral("serial %1 %2").arg(unit.port).arg(unit.portNumber);
}

} // namespace

TEST(UnitList, ReadsRoutesAndNamesSkippingCommentsAndBlankLines) {
    const UnitList list = UnitList::parse(QStringLiteral("# boiler rooms\r\n"
                                                         "\n"
                                                         "/dev/ttyUSB0\r\n"
                                                         "  COM3   south  wing \n"
                                                         "./tty-sim   sim\n"
                                                         "356938035643809 cottage\n"
                                                         "comfort-7\n"),
                                          QStringLiteral("units.txt"));
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    QStringList seen;
    for (const UnitRoute& unit : list.units)
        seen << routeOf(unit) + QStringLiteral(" / ") + unit.name;
    EXPECT_EQ(seen, (QStringList{
                        QStringLiteral("serial /dev/ttyUSB0 0 / ttyUSB0"),
                        QStringLiteral("serial COM3 3 / south  wing"),
                        QStringLiteral("serial ./tty-sim 0 / sim"),
                        QStringLiteral("relay 356938035643809 / cottage"),
                        QStringLiteral("relay comfort-7 / comfort-7"),
                    }));
}

TEST(UnitList, RefusesWhatWouldMakeTwoUnitsOneNamingTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"com1 a\ncom300 b\n", "units.txt:2: com300: ports are com1 to com256"},
        {"com0\n", "units.txt:1: com0: ports are com1 to com256"},
        {"id-1 north\nid-2 south\nid-1 east\n", "units.txt:3: id-1 is already on line 1"},
        {"com3\nCOM3 other\n", "units.txt:2: COM3 is already on line 1"},
        {"id-1 pump\n# x\nid-2 pump\n", "units.txt:3: the name \"pump\" is already on line 1"},
        {"# nobody\n\n", "units.txt: lists no unit"},
    };
    for (const auto& c : cases) {
        const UnitList list =
            UnitList::parse(QString::fromUtf8(c.text), QStringLiteral("units.txt"));
        EXPECT_EQ(list.error, QString::fromUtf8(c.error)) << c.text;
        EXPECT_TRUE(list.units.empty()) << c.text;
    }
}

TEST(FileNamePattern, NamesEachUnitsFileWithoutLeavingItsFolder) {
    const QDate day(2026, 12, 17);
    const struct {
        const char* pattern;
        const char* name;
        const char* imei;
        const char* expanded;
    } cases[] = {
        {"out/{name}-{date}.cfg", "pump house", "", "out/pump_house-2026-12-17.cfg"},
        {"out/{name}.cfg", "../../etc/x", "", "out/.._.._etc_x.cfg"},
        {"out/{name}.cfg", "..", "", "out/unit.cfg"},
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
    EXPECT_TRUE(FileNamePattern(QStringLiteral("{imei}.cfg")).namesUnit());
    EXPECT_FALSE(FileNamePattern(QStringLiteral("{date}.cfg")).namesUnit());
}
