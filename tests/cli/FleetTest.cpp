// SPDX-License-Identifier: GPL-3.0-or-later
// Fleet mode: every unit of a list, relay units side by side, serial units
// one port after another; one failing unit does not stop the others.
#include "CliRig.h"
#include "device/HistoryFile.h"
#include "device/HistoryFormat.h"
#include "sim/MemoryMap.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FleetTest : public ::testing::Test {
  protected:
    QString file(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    const DeviceMemory initial = DeviceMemory::initialContents();
};

} // namespace

TEST_F(FleetTest, EightRelayUnitsFourAtATimeOneRefused) {
    RelaySim relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--unit-per-id"), QStringLiteral("--refuse-id"),
                             QStringLiteral("unit-5")}));
    const QStringList route = {QStringLiteral("--relay"), relay.address(),
                               QStringLiteral("--quick-waits")};
    // unit-3 gets settings of its own first, so its file shows whose it is.
    QByteArray third = settingsBlocks(initial);
    third.replace(0, 12, QByteArray("Unit three\0\0", 12));
    ASSERT_TRUE(writeAll(file(QStringLiteral("third.cfg")), third));
    ASSERT_EQ(
        runCli(route + QStringList{QStringLiteral("--user-id"), QStringLiteral("unit-3"),
                                   QStringLiteral("restore"), file(QStringLiteral("third.cfg"))})
            .exitCode,
        0);

    QString list = QStringLiteral("# the fleet\n");
    for (int i = 1; i <= 8; ++i)
        list += QStringLiteral("unit-%1%2\n")
                    .arg(i)
                    .arg(i == 2 ? QStringLiteral("  pump house") : QString());
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")), list.toUtf8()));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    const CliOutput fleet = runCli(
        route + QStringList{QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                            QStringLiteral("--jobs"), QStringLiteral("4"), QStringLiteral("backup"),
                            file(QStringLiteral("out/{name}.cfg"))});
    EXPECT_EQ(fleet.exitCode, 1);
    EXPECT_EQ(fleet.errLines(),
              QStringList{QStringLiteral("velaconf-cli: unit-5: the unit refused the password "
                                         "(reading the configuration)")});

    const QStringList written = QDir(file(QStringLiteral("out"))).entryList(QDir::Files);
    EXPECT_EQ(written, (QStringList{QStringLiteral("pump_house.cfg"), QStringLiteral("unit-1.cfg"),
                                    QStringLiteral("unit-3.cfg"), QStringLiteral("unit-4.cfg"),
                                    QStringLiteral("unit-6.cfg"), QStringLiteral("unit-7.cfg"),
                                    QStringLiteral("unit-8.cfg")}));
    for (const QString& name : written) {
        const QByteArray expected =
            name == QLatin1String("unit-3.cfg") ? third : settingsBlocks(initial);
        EXPECT_EQ(readAll(file(QStringLiteral("out/") + name)), expected) << name.toStdString();
    }

    // The summary: a heading, a row per unit in the list's order, the count.
    const QStringList lines = fleet.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10) << fleet.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("unit"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("pump house"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(file(QStringLiteral("out/pump_house.cfg"))));
    const QStringList refusedRow = lines[5].split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(refusedRow, (QStringList{QStringLiteral("unit-5"), QStringLiteral("refused"),
                                       refusedRow.value(2), QStringLiteral("-")}));
    EXPECT_EQ(lines.filter(QStringLiteral(" ok ")).size(), 7);
    EXPECT_EQ(lines.last(), QStringLiteral("7 of 8 units succeeded"));

    // The same fleet as JSON: one document, one object per unit.
    const CliOutput json =
        runCli(route + QStringList{QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                                   QStringLiteral("--json"), QStringLiteral("info")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(document.value(QStringLiteral("succeeded")).toInt(), 7);
    EXPECT_EQ(document.value(QStringLiteral("failed")).toInt(), 1);
    const QJsonArray units = document.value(QStringLiteral("units")).toArray();
    ASSERT_EQ(units.size(), 8);
    EXPECT_EQ(units[4].toObject().value(QStringLiteral("exitCode")).toInt(), 1);
    EXPECT_EQ(units[1].toObject().value(QStringLiteral("unit")).toString(),
              QStringLiteral("pump house"));
    EXPECT_EQ(units[0]
                  .toObject()
                  .value(QStringLiteral("info"))
                  .toObject()
                  .value(QStringLiteral("imei"))
                  .toString(),
              QStringLiteral("356938035643809"));
}

TEST_F(FleetTest, SerialUnitsOneAfterAnotherWriteHistoryFilesAsTheWindow) {
    SimUnit north(folder.path(), QStringLiteral("north"));
    SimUnit south(folder.path(), QStringLiteral("south"));
    ASSERT_TRUE(north.start(&initial));
    DeviceMemory emptyHistory = initial;
    const uint8_t empty[2] = {0, 0};
    emptyHistory.write(MemoryMap::history, empty, 2);
    ASSERT_TRUE(south.start(&emptyHistory));
    mapPort(12, south.link());
    ASSERT_TRUE(writeAll(file(QStringLiteral("units.txt")),
                         (north.link() + QStringLiteral("\ncom12 boiler room\n")).toUtf8()));

    const CliOutput fleet =
        runCli({QStringLiteral("--units"), file(QStringLiteral("units.txt")),
                QStringLiteral("history"), file(QStringLiteral("{name}-{date}.txt"))});
    ASSERT_EQ(fleet.exitCode, 0) << fleet.err.toStdString();
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    const QByteArray northFile = readAll(file(QStringLiteral("north-%1.txt").arg(day)));
    const QByteArray southFile = readAll(file(QStringLiteral("boiler_room-%1.txt").arg(day)));

    // UTF-16LE without a byte-order mark, every line ended by CR LF, the
    // events oldest first as the history page shows them.
    std::vector<uint8_t> block(HistoryBlock::renderSpan);
    initial.read(HistoryBlock::address, HistoryBlock::size, block.data());
    const QString view = renderHistory(block.data(), eventNames(Edition::czech())).text;
    ASSERT_EQ(view.count(u'\n'), 768);
    EXPECT_EQ(HistoryFile::decode(northFile), view);
    EXPECT_FALSE(northFile.startsWith("\xFF\xFE"));
    EXPECT_EQ(northFile.count(QByteArray("\r\0\n\0", 4)), 768);
    EXPECT_EQ(northFile.count(QByteArray("\n\0", 2)), 768);
    EXPECT_TRUE(northFile.startsWith(QByteArray("2\0"
                                                "0\0"
                                                "2\0"
                                                "4\0",
                                                8)));
    EXPECT_TRUE(southFile.isEmpty());
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("boiler_room-%1.txt").arg(day))));
}
