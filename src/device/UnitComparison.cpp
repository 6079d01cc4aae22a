#include "UnitComparison.h"

#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <array>

namespace {

// Numbered texts of the window that caption the fields.
namespace Caption {
constexpr int weekProgram = 21, internet = 22, unauthorisedRinging = 44, masterNumber = 45;
constexpr int masterOption = 46, closureTime = 121, gprs = 133, ringTime = 140;
constexpr int programA = 188, programB = 189, serverAddress = 200, userId = 201;
} // namespace Caption

constexpr std::array<ToolText, WeekProgramBlock::days> weekDayTexts = {
    ToolText::compareMonday,   ToolText::compareTuesday, ToolText::compareWednesday,
    ToolText::compareThursday, ToolText::compareFriday,  ToolText::compareSaturday,
    ToolText::compareSunday,
};
constexpr std::array<ToolText, WeekProgramBlock::columns> timeColumnNames = {
    ToolText::compareProgramAStart,
    ToolText::compareProgramAEnd,
    ToolText::compareProgramBStart,
    ToolText::compareProgramBEnd,
};
// The day masks' check boxes, as the page heads their columns.
const std::array<QString, WeekProgramBlock::masks> dayMaskNames = {
    QStringLiteral("A out1"),
    QStringLiteral("A out2"),
    QStringLiteral("B out1"),
    QStringLiteral("B out2"),
};

// The same bytes up to the text's zero byte, or to the end of its field.
bool sameText(const uint8_t* a, const uint8_t* b, BlockField field) {
    for (std::size_t i = field.offset; i < field.offset + field.width; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

// Collects the lines of one comparison.
class Differences {
  public:
    explicit Differences(const Edition& chosen) : chosen_(chosen) {}

    QString numbered(int number) const { return loadText(chosen_, number).trimmed(); }
    QString tool(ToolText name) const { return toolText(chosen_, name); }

    void text(const QString& caption, const QString& unit, const QString& page) {
        if (unit != page)
            lines_ << tool(ToolText::compareValues).arg(caption, shown(unit), shown(page));
    }
    void number(const QString& caption, int unit, int page) {
        if (unit != page) text(caption, QString::number(unit), QString::number(page));
    }
    void tick(const QString& caption, bool unit, bool page) { number(caption, unit, page); }
    void time(const QString& caption, const QString& unit, const QString& page) {
        if (unit != page) lines_ << tool(ToolText::compareTimes).arg(caption, unit, page);
    }

    QStringList lines() const { return lines_; }

  private:
    QString shown(const QString& value) const {
        return value.isEmpty() ? tool(ToolText::compareEmpty) : value;
    }

    const Edition& chosen_;
    QStringList lines_;
};

void compareConfiguration(const ConfigurationBlock& unit, const ConfigurationBlock& page,
                          const Edition& chosen, Differences& out) {
    const CodePage codePage = chosen.codePage;
    out.text(out.tool(ToolText::compareUserName), unit.text(ConfigurationBlock::userName, codePage),
             page.text(ConfigurationBlock::userName, codePage));
    for (int i = 0; i < 2; ++i) {
        const QString output = out.tool(ToolText::compareOutput).arg(i + 1) + QStringLiteral(", ");
        const BlockField name = ConfigurationBlock::outputName[i];
        out.text(output + out.tool(ToolText::compareOutputName), unit.text(name, codePage),
                 page.text(name, codePage));
        const BlockField time = ConfigurationBlock::closureTime[i];
        out.number(output + out.numbered(Caption::closureTime), unit.number(time),
                   page.number(time));
    }
    out.number(out.numbered(Caption::ringTime).replace(u'\n', u' '),
               unit.byte(ConfigurationBlock::ringTime), page.byte(ConfigurationBlock::ringTime));

    const struct {
        BlockField field;
        int caption;
    } options[] = {
        {ConfigurationBlock::gprs, Caption::gprs},
        {ConfigurationBlock::unauthorisedRinging, Caption::unauthorisedRinging},
        {ConfigurationBlock::masterNumber, Caption::masterOption},
    };
    for (const auto& option : options) {
        // The English edition's block ends before the last two.
        if (!unit.has(option.field)) continue;
        out.tick(out.numbered(option.caption), unit.byte(option.field) != 0,
                 page.byte(option.field) != 0);
    }
}

void compareNumberList(const NumberListBlock& unit, const NumberListBlock& page,
                       const Edition& chosen, Differences& out) {
    const QString out1 = QStringLiteral("out1"), out2 = QStringLiteral("out2");
    const QString programA = out.numbered(Caption::programA) + u' ';
    const QString programB = out.numbered(Caption::programB) + u' ';
    const struct {
        uint8_t bit;
        QString caption;
    } flags[] = {
        {NumberFlag::output1, out1},
        {NumberFlag::output2, out2},
        {NumberFlag::infoSms, QStringLiteral("info sms")},
        {NumberFlag::master, out.numbered(Caption::masterNumber)},
        {NumberFlag::programAOutput1, programA + out1},
        {NumberFlag::programAOutput2, programA + out2},
        {NumberFlag::programBOutput1, programB + out1},
        {NumberFlag::programBOutput2, programB + out2},
    };
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        // Most of 2048 slots agree: their texts and captions are not worth making.
        if (sameText(unit.data(), page.data(), NumberListBlock::numberField(slot)) &&
            unit.flags(slot) == page.flags(slot))
            continue;
        const QString unitNumber = unit.number(slot, chosen.codePage);
        const QString pageNumber = page.number(slot, chosen.codePage);
        const QString number = out.tool(ToolText::compareNumber).arg(slot + 1);
        out.text(number, unitNumber, pageNumber);
        for (const auto& flag : flags) {
            if (flag.bit == NumberFlag::master && !chosen.hasMasterNumber) continue;
            out.tick(number + QStringLiteral(", ") + flag.caption, unit.flags(slot) & flag.bit,
                     page.flags(slot) & flag.bit);
        }
    }
}

void compareWeekProgram(const WeekProgramBlock& unit, const WeekProgramBlock& page,
                        Differences& out) {
    const QString weekProgram = out.numbered(Caption::weekProgram) + QStringLiteral(", ");
    for (int day = 0; day < WeekProgramBlock::days; ++day) {
        const QString dayCaption = weekProgram + out.tool(weekDayTexts[day]) + u' ';
        for (int column = 0; column < WeekProgramBlock::columns; ++column)
            out.time(dayCaption + out.tool(timeColumnNames[column]), unit.timeText(column, day),
                     page.timeText(column, day));
        for (int mask = 0; mask < WeekProgramBlock::masks; ++mask)
            out.tick(dayCaption + dayMaskNames[mask], unit.switchesOn(mask, day),
                     page.switchesOn(mask, day));
    }
}

void compareServer(const ServerBlock& unit, const ServerBlock& page, const Edition& chosen,
                   Differences& out) {
    const QString internet = out.numbered(Caption::internet) + QStringLiteral(", ");
    out.text(internet + out.numbered(Caption::userId), unit.userId(chosen.codePage),
             page.userId(chosen.codePage));
    out.text(internet + out.numbered(Caption::serverAddress), unit.serverName(chosen.codePage),
             page.serverName(chosen.codePage));
}

} // namespace

QStringList UnitComparison::differences(const SettingsImage& unit, const SettingsImage& page,
                                        const Edition& chosen) {
    Differences out(chosen);
    compareConfiguration(unit.configuration, page.configuration, chosen, out);
    compareNumberList(unit.numberList, page.numberList, chosen, out);
    compareWeekProgram(unit.weekProgram, page.weekProgram, out);
    compareServer(unit.server, page.server, chosen, out);
    return out.lines();
}

QString UnitComparison::text(const QStringList& differences, const Edition& chosen) {
    if (differences.isEmpty()) return toolText(chosen, ToolText::compareNoDifferences) + u'\n';
    QString all;
    for (const QString& line : differences)
        all += line + u'\n';
    return all;
}
