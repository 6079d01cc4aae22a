// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitComparison.h"

#include "texts/Texts.h"
#include "texts/ToolTexts.h"

#include <array>

namespace {

// Numbered texts of the window that caption the fields.
namespace Caption {
// Compares two settings images field by field and words the result. compare hands one Differences
// collector to a function per block; each sets the place with at and then offers its fields, and
// the collector keeps only those whose two values differ. The place stays in force until the next
// at, so it has to be set before the fields it belongs to. differences turns the collected entries
// into lines in the chosen edition's words, and text joins those lines.
constexpr int weekProgram = 21, internet = 22, unauthorisedRinging = 44, masterNumber = 45;
constexpr int masterOption = 46, closureTime = 121, gprs = 133, ringTime = 140;
constexpr int programA = 188, programB = 189, serverAddress = 200, userId = 201;
} // namespace Caption

// Indexed by the day number, 0 for Monday, in the same order as the keys in dayKey.
constexpr std::array<ToolText, WeekProgramBlock::days> weekDayTexts = {
    ToolText::compareMonday,   ToolText::compareTuesday, ToolText::compareWednesday,
    ToolText::compareThursday, ToolText::compareFriday,  ToolText::compareSaturday,
    ToolText::compareSunday,
};
// Indexed by the time column: 0 and 1 are the start and end of program A, 2 and 3 those of program
// B. timeKeys in compareWeekProgram follows the same order.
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
    // The bytes 1 2 0 7 and 1 2 0 9 count as the same text, because the zero at the third place
    // ends the comparison before the last byte. A text that fills its field has no zero byte, so
    // the field's width is what stops the loop.
    for (std::size_t i = field.offset; i < field.offset + field.width; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

using Difference = UnitComparison::Difference;
using Block = Difference::Block;

// 23:59 passes, 24:00 and 12:60 do not.
bool isTimeOfDay(uint8_t hour, uint8_t minute) {
    return hour < 24 && minute < 60;
}

// Collects the fields of one comparison that differ.
class Differences {
  public:
    explicit Differences(const Edition& chosen) : chosen_(chosen) {}

    // A numbered caption, or the tool's own words where the chosen words
    // leave that caption blank (a Czech unit read in English words).
    QString numbered(int number, ToolText otherwise = ToolText::compareEmpty) const {
        // Trimmed first, so that a caption of nothing but spaces also counts as blank.
        // compareEmpty as otherwise means that there is no replacement, and the blank caption is
        // then returned as it is.
        const QString caption = loadText(chosen_, number).trimmed();
        return caption.isEmpty() && otherwise != ToolText::compareEmpty ? tool(otherwise) : caption;
    }
    QString tool(ToolText name) const { return toolText(chosen_, name); }

    // Where the next fields lie.
    void at(Block block, int slot = 0, int day = -1) {
        // The defaults put slot and day back to "elsewhere", so a block that has neither does not
        // inherit them from the block compared before it.
        block_ = block;
        slot_ = slot;
        day_ = day;
    }
    void text(const char* field, const QString& caption, const QString& unit, const QString& page,
              Difference::Kind kind = Difference::Kind::text) {
        // The values are compared as shown, after decoding, so callers can offer every field and
        // leave the choice to this line.
        if (unit == page) return;
        Difference difference;
        difference.block = block_;
        difference.field = field;
        difference.slot = slot_;
        difference.day = day_;
        difference.kind = kind;
        difference.caption = caption;
        difference.unit = unit;
        difference.page = page;
        all_.push_back(std::move(difference));
    }
    // The numbers are compared before any string is made from them; text then compares the strings
    // again, which differ whenever the numbers do.
    void number(const char* field, const QString& caption, int unit, int page) {
        if (unit != page)
            text(field, caption, QString::number(unit), QString::number(page),
                 Difference::Kind::number);
    }
    // The values become "0" and "1", the form in which the lines show a check box.
    void tick(const char* field, const QString& caption, bool unit, bool page) {
        if (unit != page)
            text(field, caption, QString::number(unit), QString::number(page),
                 Difference::Kind::tick);
    }
    void time(const char* field, const QString& caption, const WeekProgramBlock& unit,
              const WeekProgramBlock& page, int column, int day) {
        const QString unitText = unit.timeText(column, day);
        const QString pageText = page.timeText(column, day);
        // text drops equal values without adding an entry. Returning here first makes sure that
        // the back() below is the entry just added, not an earlier difference or, in an empty
        // list, no entry at all.
        if (unitText == pageText) return;
        text(field, caption, unitText, pageText, Difference::Kind::time);
        // Each side is judged by its own raw hour and minute, so a caller can tell which of the
        // two shown times is not a real time of day.
        all_.back().unitTime = isTimeOfDay(unit.hour(column, day), unit.minute(column, day));
        all_.back().pageTime = isTimeOfDay(page.hour(column, day), page.minute(column, day));
    }

    // Empties the collector by moving the list out, so it is the last call of a comparison.
    std::vector<Difference> take() { return std::move(all_); }

  private:
    // Held by reference: the edition must outlive the collector.
    const Edition& chosen_;
    Block block_ = Block::configuration;
    int slot_ = 0;
    int day_ = -1;
    std::vector<Difference> all_;
};

void compareConfiguration(const ConfigurationBlock& unit, const ConfigurationBlock& page,
                          const Edition& chosen, Differences& out) {
    const CodePage codePage = chosen.codePage;
    out.at(Block::configuration);
    out.text("userName", out.tool(ToolText::compareUserName),
             unit.text(ConfigurationBlock::userName, codePage),
             page.text(ConfigurationBlock::userName, codePage));
    // The keys carry the output number themselves, because an entry's slot is kept for the number
    // list; index 0 goes with output 1, as in the caption.
    static const char* const nameKeys[] = {"output1Name", "output2Name"};
    static const char* const closureKeys[] = {"output1ClosureTime", "output2ClosureTime"};
    for (int i = 0; i < 2; ++i) {
        const QString output = out.tool(ToolText::compareOutput).arg(i + 1) + QStringLiteral(", ");
        const BlockField name = ConfigurationBlock::outputName[i];
        out.text(nameKeys[i], output + out.tool(ToolText::compareOutputName),
                 unit.text(name, codePage), page.text(name, codePage));
        const BlockField time = ConfigurationBlock::closureTime[i];
        out.number(closureKeys[i], output + out.numbered(Caption::closureTime), unit.number(time),
                   page.number(time));
    }
    // The caption may contain a line break, which would split the one line a difference gets in
    // the finished text.
    out.number("ringTime", out.numbered(Caption::ringTime).replace(u'\n', u' '),
               unit.byte(ConfigurationBlock::ringTime), page.byte(ConfigurationBlock::ringTime));

    const struct {
        BlockField field;
        const char* key;
        int caption;
        ToolText otherwise;
    } options[] = {
        {ConfigurationBlock::gprs, "gprs", Caption::gprs, ToolText::compareEmpty},
        {ConfigurationBlock::unauthorisedRinging, "unauthorisedRinging",
         Caption::unauthorisedRinging, ToolText::compareEmpty},
        {ConfigurationBlock::masterNumber, "masterNumber", Caption::masterOption,
         ToolText::compareMasterOption},
    };
    // Only unit is asked whether it has the field, and page is then read on the strength of that
    // answer, so both images must have the configuration block of the same edition.
    for (const auto& option : options) {
        // The English edition's block ends before the last two.
        if (!unit.has(option.field)) continue;
        // Any byte other than 0 counts as ticked: 1 against 2 is no difference, 0 against 2 is
        // one.
        out.tick(option.key, out.numbered(option.caption, option.otherwise),
                 unit.byte(option.field) != 0, page.byte(option.field) != 0);
    }
}

// Works in two stages: a cheap test on the raw bytes passes over slots that agree, and only the
// remaining ones are decoded and compared flag by flag.
void compareNumberList(const NumberListBlock& unit, const NumberListBlock& page,
                       const Edition& chosen, Differences& out) {
    const QString out1 = QStringLiteral("out1"), out2 = QStringLiteral("out2");
    const QString programA = out.numbered(Caption::programA) + u' ';
    const QString programB = out.numbered(Caption::programB) + u' ';
    // Built once before the loop, since its captions need text lookups that would otherwise be
    // repeated for each differing slot.
    const struct {
        uint8_t bit;
        const char* key;
        QString caption;
    } flags[] = {
        {NumberFlag::output1, "out1", out1},
        {NumberFlag::output2, "out2", out2},
        {NumberFlag::infoSms, "infoSms", QStringLiteral("info sms")},
        {NumberFlag::master, "master",
         out.numbered(Caption::masterNumber, ToolText::compareMasterNumber)},
        {NumberFlag::programAOutput1, "programAOut1", programA + out1},
        {NumberFlag::programAOutput2, "programAOut2", programA + out2},
        {NumberFlag::programBOutput1, "programBOut1", programB + out1},
        {NumberFlag::programBOutput2, "programBOut2", programB + out2},
    };
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        // Most of 2048 slots agree: their texts and captions are not worth making.
        if (sameText(unit.data(), page.data(), NumberListBlock::numberField(slot)) &&
            unit.flags(slot) == page.flags(slot))
            continue;
        // Slots count from 0 in the block but from 1 for the reader: index 16 is reported as slot
        // 17, both here and in the caption below.
        out.at(Block::numberList, static_cast<int>(slot) + 1);
        const QString unitNumber = unit.number(slot, chosen.codePage);
        const QString pageNumber = page.number(slot, chosen.codePage);
        const QString number = out.tool(ToolText::compareNumber).arg(slot + 1);
        // A slot can get this far because of its flags alone; text then finds the two numbers
        // equal and adds nothing.
        out.text("number", number, unitNumber, pageNumber);
        // If the flag bytes differ only in the master bit and the edition has no master number,
        // the slot adds no entry at all, although it was not passed over above.
        for (const auto& flag : flags) {
            if (flag.bit == NumberFlag::master && !chosen.hasMasterNumber) continue;
            // The masked value is converted to bool, so a set bit shows as 1 whatever its position
            // in the byte.
            out.tick(flag.key, number + QStringLiteral(", ") + flag.caption,
                     unit.flags(slot) & flag.bit, page.flags(slot) & flag.bit);
        }
    }
}

// Needs no edition of its own: captions come through the collector, and timeText takes only a
// column and a day.
void compareWeekProgram(const WeekProgramBlock& unit, const WeekProgramBlock& page,
                        Differences& out) {
    static const char* const timeKeys[] = {"programAStart", "programAEnd", "programBStart",
                                           "programBEnd"};
    static const char* const maskKeys[] = {"programAOut1", "programAOut2", "programBOut1",
                                           "programBOut2"};
    const QString weekProgram = out.numbered(Caption::weekProgram) + QStringLiteral(", ");
    for (int day = 0; day < WeekProgramBlock::days; ++day) {
        // The day goes into the entry as a number beside the caption, so that a caller can use
        // dayKey instead of reading the translated words.
        out.at(Block::weekProgram, 0, day);
        const QString dayCaption = weekProgram + out.tool(weekDayTexts[day]) + u' ';
        // column picks the key, the caption and the value together, so timeKeys, timeColumnNames
        // and the block's columns must keep one order. The masks below depend on maskKeys and
        // dayMaskNames in the same way.
        for (int column = 0; column < WeekProgramBlock::columns; ++column)
            out.time(timeKeys[column], dayCaption + out.tool(timeColumnNames[column]), unit, page,
                     column, day);
        for (int mask = 0; mask < WeekProgramBlock::masks; ++mask)
            out.tick(maskKeys[mask], dayCaption + dayMaskNames[mask], unit.switchesOn(mask, day),
                     page.switchesOn(mask, day));
    }
}

void compareServer(const ServerBlock& unit, const ServerBlock& page, const Edition& chosen,
                   Differences& out) {
    // Also clears the day left over from the week program, which is compared just before.
    out.at(Block::server);
    const QString internet = out.numbered(Caption::internet) + QStringLiteral(", ");
    out.text("userId", internet + out.numbered(Caption::userId), unit.userId(chosen.codePage),
             page.userId(chosen.codePage));
    out.text("serverAddress", internet + out.numbered(Caption::serverAddress),
             unit.serverName(chosen.codePage), page.serverName(chosen.codePage));
}

} // namespace

// The order of the four calls is the order of the entries, and so of the lines that differences
// makes. Two images that agree give an empty list.
std::vector<UnitComparison::Difference> UnitComparison::compare(const SettingsImage& unit,
                                                                const SettingsImage& page,
                                                                const Edition& chosen) {
    Differences out(chosen);
    compareConfiguration(unit.configuration, page.configuration, chosen, out);
    compareNumberList(unit.numberList, page.numberList, chosen, out);
    compareWeekProgram(unit.weekProgram, page.weekProgram, out);
    compareServer(unit.server, page.server, chosen, out);
    return out.take();
}

QStringList UnitComparison::differences(const SettingsImage& unit, const SettingsImage& page,
                                        const Edition& chosen, ToolText values) {
    // An empty value gets a word of its own, as a line with nothing after the side's name would
    // look cut off. Numbers and check boxes are never empty, so this matters for texts alone.
    const auto shown = [&chosen](const QString& value) {
        return value.isEmpty() ? toolText(chosen, ToolText::compareEmpty) : value;
    };
    QStringList lines;
    for (const Difference& difference : compare(unit, page, chosen)) {
        // Times have their own wording, so values has no effect on them. In both branches the
        // three strings go in through a single arg call: Qt then replaces all the places in one
        // pass, and a user name containing "%3" is not taken for a place to fill.
        if (difference.kind == Difference::Kind::time)
            lines << toolText(chosen, ToolText::compareTimes)
                         .arg(difference.caption, difference.unit, difference.page);
        else
            lines << toolText(chosen, values)
                         .arg(difference.caption, shown(difference.unit), shown(difference.page));
    }
    return lines;
}

// Fixed words that do not change with the edition's language. The number list's key is "numbers",
// not the enumerator's name.
const char* UnitComparison::blockKey(Difference::Block block) {
    switch (block) {
    case Block::configuration:
        return "configuration";
    case Block::numberList:
        return "numbers";
    case Block::weekProgram:
        return "weekProgram";
    case Block::server:
        return "server";
    }
    return "";
}

// Takes the day of a Difference directly: 3 gives "thursday", and the -1 of entries outside the
// week program gives an empty key instead of an index before the array.
const char* UnitComparison::dayKey(int day) {
    static const char* const days[] = {"monday", "tuesday",  "wednesday", "thursday",
                                       "friday", "saturday", "sunday"};
    return day >= 0 && day < WeekProgramBlock::days ? days[day] : "";
}

QString UnitComparison::text(const QStringList& differences, const Edition& chosen,
                             ToolText agree) {
    // The result is never empty: even with no lines it holds one sentence and its line feed.
    if (differences.isEmpty()) return toolText(chosen, agree) + u'\n';
    QString all;
    for (const QString& line : differences)
        all += line + u'\n';
    return all;
}
