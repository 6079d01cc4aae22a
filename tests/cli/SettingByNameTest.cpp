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
    switch (field.kind) {
    case SettingField::Kind::text:
        return old == QLatin1String("Kotelna 7") ? QStringLiteral("Kotelna 8")
                                                 : QStringLiteral("Kotelna 7");
    case SettingField::Kind::number:
        return QString::number(old.toInt() == field.highest ? field.highest - 1 : field.highest);
    case SettingField::Kind::tick:
        return old == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    }
    return {};
}

// The addresses the unit was asked to write at.
QList<uint32_t> writtenAddresses(const SimUnit& unit) {
    static const QRegularExpression address(QStringLiteral(" address ([0-9]+) "));
    QList<uint32_t> addresses;
    for (const QString& request : unit.writeRequests())
        addresses << address.match(request).captured(1).toUInt();
    return addresses;
}

} // namespace

TEST(SettingByName, EveryFieldRoundTripsInBothEditionsWritingOnlyItsBlock) {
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
        SimUnit unit(folder.path(), QStringLiteral("unit"));
        ASSERT_TRUE(unit.start(&e.memory, e.options));
        const QStringList route = QStringList{QStringLiteral("--port"), unit.link()} + e.options;
        const QStringList keys = SettingField::keys(*e.edition);
        EXPECT_EQ(keys.contains(QStringLiteral("masterNumber")), e.edition->hasMasterNumber);
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString() + (e.options.isEmpty() ? " cz" : " en"));
            const SettingField* field = SettingField::find(key, *e.edition);
            ASSERT_NE(field, nullptr);
            const CliOutput before = runCli(route + QStringList{QStringLiteral("get"), key});
            ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
            const QString old = before.out.chopped(1);
            const QString value = newValue(*field, old);
            // Each field on the unit as the fields before it left it.
            const DeviceMemory saved = unit.stop();
            const QByteArray blocksBefore = settingsBlocks(saved, *e.edition);
            ASSERT_TRUE(unit.start(&saved, e.options));

            const CliOutput set =
                runCli(route + QStringList{QStringLiteral("set"), key + u'=' + value});
            ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
            EXPECT_TRUE(set.out.contains(QStringLiteral("written and verified")))
                << set.out.toStdString();
            const uint32_t start = UnitBlocks::address(field->block);
            const uint32_t end =
                start + static_cast<uint32_t>(field->block == UnitBlocks::Block::server
                                                  ? ServerBlock::size
                                                  : e.edition->configurationBlockSize);
            const QList<uint32_t> written = writtenAddresses(unit);
            EXPECT_FALSE(written.isEmpty());
            for (const uint32_t address : written)
                EXPECT_TRUE(address >= start && address < end) << address;

            const CliOutput after =
                runCli(route + QStringList{QStringLiteral("--json"), QStringLiteral("get"), key});
            ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
            const QJsonValue got = QJsonDocument::fromJson(after.out.toUtf8())
                                       .object()
                                       .value(QLatin1String("fields"))
                                       .toObject()
                                       .value(key);
            switch (field->kind) {
            case SettingField::Kind::text:
                EXPECT_EQ(got, QJsonValue(value));
                break;
            case SettingField::Kind::number:
                EXPECT_EQ(got, QJsonValue(value.toInt()));
                break;
            case SettingField::Kind::tick:
                EXPECT_EQ(got, QJsonValue(value == QLatin1String("1")));
                break;
            }
            // Nothing but this field changed in the unit's settings.
            const DeviceMemory changed = unit.stop();
            const QByteArray blocksAfter = settingsBlocks(changed, *e.edition);
            qsizetype changedFrom = -1, changedTo = -1;
            for (qsizetype i = 0; i < blocksAfter.size(); ++i) {
                if (blocksAfter[i] == blocksBefore[i]) continue;
                if (changedFrom < 0) changedFrom = i;
                changedTo = i;
            }
            const qsizetype fieldStart = (field->block == UnitBlocks::Block::server
                                              ? SettingsImage(*e.edition).serverOffset()
                                              : 0) +
                                         static_cast<qsizetype>(field->field.offset);
            EXPECT_GE(changedFrom, fieldStart);
            EXPECT_LT(changedTo, fieldStart + static_cast<qsizetype>(field->field.width));
            ASSERT_TRUE(unit.start(&changed, e.options));
        }
    }
}

TEST(SettingByName, NamesInBothLanguagesAndValuesCheckedBeforeAnythingIsSent) {
    QTemporaryDir folder;
    SimUnit unit(folder.path(), QStringLiteral("unit"));
    ASSERT_TRUE(unit.start());
    const QStringList route{QStringLiteral("--port"), unit.link()};
    const CliOutput set = runCli(
        route + QStringList{QStringLiteral("set"), QStringLiteral("název uživatele=Chata"),
                            QStringLiteral("enable GPRS=on"), QStringLiteral("User ID=ID-42")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const CliOutput got =
        runCli(route + QStringList{QStringLiteral("get"), QStringLiteral("userName"),
                                   QStringLiteral("povolit GPRS"), QStringLiteral("ID uživatele")});
    EXPECT_EQ(got.out, QStringLiteral("Chata\n1\nID-42\n"));

    const QStringList sent = unit.requests();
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
    };
    for (const auto& r : refused) {
        const CliOutput output = runCli(route + r.arguments);
        EXPECT_EQ(output.exitCode, 64) << r.arguments.join(u' ').toStdString();
        EXPECT_TRUE(output.err.contains(r.says)) << output.err.toStdString();
    }
    EXPECT_EQ(unit.requests(), sent);
}
