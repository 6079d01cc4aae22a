// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberListCsv.h"

#include "CsvText.h"
#include "platform/FileReplace.h"
#include "texts/ToolTexts.h"

#include <QFile>
#include <QStringDecoder>
#include <array>

namespace {

// Turns the number list into CSV, one row a slot, and back. Reading decodes the bytes, splits them
// into records, maps the header to known columns and then checks each row. Problems gather in the
// Reading, and one that is not ok() loses its rows, so a file is applied whole or not at all.
// apply() checks nothing itself and must be given rows from a reading that is ok(); slots the file
// does not name keep their contents.
constexpr int slotCount = static_cast<int>(NumberListBlock::slotCount);
// One of the 16 bytes is the closing zero, which leaves 15 for the number.
constexpr int numberLength = static_cast<int>(NumberListBlock::slotSize) - 1;

// One table of these serves writing, header matching and row checks, so all three agree on names
// and bits.
struct Column {
    const char* name;
    uint8_t flag; // 0: not a flag column
};

// In the order they are written.
constexpr Column allColumns[] = {
    {"slot", 0},
    {"number", 0},
    {"out1", NumberFlag::output1},
    {"out2", NumberFlag::output2},
    {"info_sms", NumberFlag::infoSms},
    {"master", NumberFlag::master},
    {"progA_out1", NumberFlag::programAOutput1},
    {"progA_out2", NumberFlag::programAOutput2},
    {"progB_out1", NumberFlag::programBOutput1},
    {"progB_out2", NumberFlag::programBOutput2},
};
constexpr int columnCount = static_cast<int>(std::size(allColumns));
// This and numberColumn are positions in allColumns and have to follow any change of its order.
constexpr int slotColumn = 0;
constexpr int numberColumn = 1;

// The slot and number columns carry flag 0, never the master bit, so they belong to every edition.
bool inEdition(const Column& column, const Edition& chosen) {
    return column.flag != NumberFlag::master || chosen.hasMasterNumber;
}

// Without a master number bit 3 is cleared: 0x0D becomes 0x05.
uint8_t editionFlags(uint8_t flags, const Edition& chosen) {
    return chosen.hasMasterNumber ? flags : static_cast<uint8_t>(flags & ~NumberFlag::master);
}

// ---- Writing -------------------------------------------------------------

QStringList rowFields(const NumberListBlock& block, std::size_t slot, const Edition& chosen) {
    QStringList fields;
    const uint8_t flags = block.flags(slot);
    // By reference on purpose: the slot column is recognised below by its address in allColumns,
    // which a copy would not have. The file counts slots from 1, the block from 0.
    for (const Column& column : allColumns) {
        if (!inEdition(column, chosen)) continue;
        if (column.flag != 0)
            fields << ((flags & column.flag) ? QStringLiteral("1") : QStringLiteral("0"));
        else if (&column == &allColumns[slotColumn])
            fields << QString::number(slot + 1);
        else
            fields << NumberListCsv::number(block, slot, chosen);
    }
    return fields;
}

// ---- Reading: problems ---------------------------------------------------

// Keeps the first bad rows and counts the rest.
class ProblemList {
  public:
    explicit ProblemList(NumberListCsv::Reading& reading) : reading_(reading) {}

    // One call is one bad row, however many reasons it has: they are joined into one entry, and
    // past the limit the row adds 1 to the count.
    void add(int line, const QStringList& reasons) {
        if (reasons.isEmpty()) return;
        if (static_cast<int>(reading_.problems.size()) < NumberListCsv::listedProblems)
            reading_.problems.push_back({line, reasons.join(QStringLiteral("; "))});
        else
            ++reading_.unlistedProblems;
    }
    void add(int line, const QString& reason) { add(line, QStringList{reason}); }

  private:
    // Results go straight into the Reading, so the separate lists that read() and readRows() make
    // for it share one limit and one count.
    NumberListCsv::Reading& reading_;
};

// ---- Reading: text -------------------------------------------------------

// ---- Reading: header -----------------------------------------------------

// Which column of the file holds each known column; -1 where none does.
using ColumnPlaces = std::array<int, columnCount>;

// Spaces around the name and its case do not matter: " OUT1 " gives 2.
int knownColumn(const QString& name) {
    const QString wanted = name.trimmed();
    for (int i = 0; i < columnCount; ++i)
        if (wanted.compare(QLatin1String(allColumns[i].name), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Collects every fault of the header rather than stopping at the first. places is complete for the
// edition's columns only when the result is empty. A master column is refused as unknown in an
// edition without one.
QStringList headerProblems(const QStringList& header, const Edition& chosen, ColumnPlaces& places) {
    QStringList reasons;
    places.fill(-1);
    for (int i = 0; i < header.size(); ++i) {
        const int known = knownColumn(header[i]);
        if (known < 0 || !inEdition(allColumns[known], chosen)) {
            reasons << toolText(chosen, ToolText::csvUnknownColumn).arg(header[i].trimmed());
        } else if (places[known] >= 0) {
            reasons << toolText(chosen, ToolText::csvRepeatedColumn)
                           .arg(QLatin1String(allColumns[known].name));
        } else {
            places[known] = i;
        }
    }
    // Columns outside the edition are not asked for and keep -1, so whoever indexes with places
    // has to ask inEdition() first.
    for (int known = 0; known < columnCount; ++known)
        if (places[known] < 0 && inEdition(allColumns[known], chosen))
            reasons << toolText(chosen, ToolText::csvMissingColumn)
                           .arg(QLatin1String(allColumns[known].name));
    return reasons;
}

// Call it only for a real fault: any value but quoteInField, none included, gives the
// text-after-quote message.
QString faultReason(CsvText::Fault fault, const Edition& chosen) {
    return toolText(chosen, fault == CsvText::Fault::quoteInField ? ToolText::csvQuoteInField
                                                                  : ToolText::csvTextAfterQuote);
}

// ---- Reading: rows -------------------------------------------------------

// 1 to 2048, or 0 when the field is not such a number.
int slotOf(const QString& field) {
    const QString digits = field.trimmed();
    // Four digits are enough for 2048 and keep toInt() far from overflow. "0012" is slot 12, while
    // "00012" is refused.
    if (digits.isEmpty() || digits.size() > 4) return 0;
    // Checked by hand because toInt() would also accept a sign, as in "+5".
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return 0;
    const int slot = digits.toInt();
    return slot >= 1 && slot <= slotCount ? slot : 0;
}

// Why the code page cannot store the number as it stands; empty when it can.
QString numberProblem(const QString& number, const Edition& chosen) {
    // The limit is in bytes of the code page, as the slot stores them, not in characters of the
    // text.
    const std::string bytes = Codec::toCodePage(number, chosen.codePage);
    if (static_cast<int>(bytes.size()) > numberLength)
        return toolText(chosen, ToolText::csvNumberTooLong).arg(number);
    // Goes by whole code points, so that a character made of two UTF-16 units is tested and named
    // as one.
    for (const char32_t character : number.toUcs4()) {
        // Control characters are named by number, since they would not show in the message: a tab
        // becomes U+0009.
        if (character < 0x20 || character == 0x7F)
            return toolText(chosen, ToolText::csvNumberControl)
                .arg(QStringLiteral("U+%1")
                         .arg(static_cast<uint>(character), 4, 16, QChar(u'0'))
                         .toUpper());
        // Asked one character at a time, so that the message can name the first that the code page
        // lacks.
        const QString one = QString::fromUcs4(&character, 1);
        if (!Codec::firstUnheld(one, chosen.codePage).isEmpty())
            return toolText(chosen, ToolText::csvNumberCharacter).arg(number, one);
    }
    return {};
}

// Checks the rows of one file. It remembers which line claimed each slot, so a single checker has
// to see all the rows, in file order.
class RowChecker {
  public:
    RowChecker(const Edition& chosen, const ColumnPlaces& places, qsizetype headerSize)
        : chosen_(chosen), places_(places), headerSize_(headerSize) {
        // 0 stands for a slot that no row has claimed yet.
        firstLineOfSlot_.fill(0);
    }

    // The row, or the reasons it is bad.
    QStringList check(const CsvText::Record& record, NumberListCsv::Row& row) {
        if (record.fault != CsvText::Fault::none) return {faultReason(record.fault, chosen_)};
        // Has to come before any use of places_: those positions are only known to lie below the
        // header's field count.
        if (record.fields.size() != headerSize_)
            return {toolText(chosen_, ToolText::csvFieldCount)
                        .arg(record.fields.size())
                        .arg(headerSize_)};
        // From here on reasons add up, so a row with a bad slot and a bad flag reports both at
        // once.
        QStringList reasons;
        row.line = record.line;
        const QString& slotField = record.fields[places_[slotColumn]];
        row.slot = slotOf(slotField);
        // Slot 0 is ruled out first, as slot - 1 would index before the array. A row claims its
        // slot even if its number or flags prove bad, so a later row for that slot is still
        // reported as repeated.
        if (row.slot == 0)
            reasons << toolText(chosen_, ToolText::csvBadSlot).arg(slotField);
        else if (const int earlier = firstLineOfSlot_[row.slot - 1]; earlier != 0)
            reasons << toolText(chosen_, ToolText::csvRepeatedSlot).arg(row.slot).arg(earlier);
        else
            firstLineOfSlot_[row.slot - 1] = record.line;

        // Taken as it stands, unlike the slot and flag fields, which are trimmed: spaces count as
        // part of the number.
        row.number = record.fields[places_[numberColumn]];
        if (const QString problem = numberProblem(row.number, chosen_); !problem.isEmpty())
            reasons << problem;

        // Built up from zero out of the flag columns: 1 under out1 and master and 0 elsewhere
        // gives 0x09.
        row.flags = 0;
        for (int known = 0; known < columnCount; ++known) {
            const Column& column = allColumns[known];
            if (column.flag == 0 || !inEdition(column, chosen_)) continue;
            // places_ cannot be -1 here: the header was accepted and the column is in the edition.
            const QString value = record.fields[places_[known]].trimmed();
            if (value == u'1')
                row.flags |= column.flag;
            else if (value != u'0')
                reasons << toolText(chosen_, ToolText::csvBadFlag)
                               .arg(QLatin1String(column.name), value);
        }
        return reasons;
    }

  private:
    const Edition& chosen_;
    // Refers to the caller's array, which must outlive the checker.
    const ColumnPlaces& places_;
    qsizetype headerSize_;
    std::array<int, NumberListBlock::slotCount> firstLineOfSlot_;
};

// A record can run over several lines inside quotes, so a fault is reported at its own line, not
// where the record starts.
int problemLine(const CsvText::Record& record) {
    return record.fault != CsvText::Fault::none ? record.faultLine : record.line;
}

// Needs at least one record, the header; read() deals with a text that has none.
void readRows(const CsvText::Reading& csv, const Edition& chosen, NumberListCsv::Reading& reading) {
    ProblemList problems(reading);
    const CsvText::Record& header = csv.records.front();
    if (header.fault != CsvText::Fault::none) {
        problems.add(problemLine(header), faultReason(header.fault, chosen));
        return;
    }
    ColumnPlaces places;
    const QStringList headerReasons = headerProblems(header.fields, chosen, places);
    // A faulty header ends the reading, because without all the places the rows cannot be checked.
    if (!headerReasons.isEmpty()) {
        problems.add(header.line, headerReasons);
        return;
    }
    // An unclosed quote after the header means that rows were begun, so that is reported at the
    // end instead of a missing list.
    if (csv.records.size() == 1 && csv.unclosedQuoteLine == 0) {
        problems.add(header.line, toolText(chosen, ToolText::csvHeaderOnly));
        return;
    }
    RowChecker checker(chosen, places, header.fields.size());
    // Goes on after a bad row, so that one reading shows the user all the rows to correct, up to
    // the listing limit.
    for (std::size_t i = 1; i < csv.records.size(); ++i) {
        NumberListCsv::Row row;
        const QStringList reasons = checker.check(csv.records[i], row);
        if (reasons.isEmpty())
            reading.rows.push_back(std::move(row));
        else
            problems.add(problemLine(csv.records[i]), reasons);
    }
    if (csv.unclosedQuoteLine != 0)
        problems.add(csv.unclosedQuoteLine, toolText(chosen, ToolText::csvUnclosedQuote));
}

} // namespace

QStringList NumberListCsv::columns(const Edition& chosen) {
    QStringList names;
    for (const Column& column : allColumns)
        if (inEdition(column, chosen)) names << QLatin1String(column.name);
    return names;
}

// The names of the set bits in column order: 0x05 gives out1 and info_sms.
QStringList NumberListCsv::flagColumns(uint8_t flags, const Edition& chosen) {
    QStringList names;
    for (const Column& column : allColumns)
        if (column.flag != 0 && (flags & column.flag) != 0 && inEdition(column, chosen))
            names << QLatin1String(column.name);
    return names;
}

QString NumberListCsv::number(const NumberListBlock& block, std::size_t slot,
                              const Edition& chosen) {
    const QString number = block.number(slot, chosen.codePage);
    // A slot emptied with the mark and a slot of zero bytes both come out as an empty text.
    return number == NumberListBlock::emptySlotMark ? QString() : number;
}

bool NumberListCsv::isUsed(const NumberListBlock& block, std::size_t slot, const Edition& chosen) {
    // The flags are masked first, so a stray master bit does not make a slot used in an edition
    // that has no master number.
    return !number(block, slot, chosen).isEmpty() || editionFlags(block.flags(slot), chosen) != 0;
}

QByteArray NumberListCsv::write(const NumberListBlock& block, const Edition& chosen, Rows rows,
                                QChar separator, bool byteOrderMark) {
    // As the first character, U+FEFF becomes the bytes EF BB BF in UTF-8.
    QString csv = byteOrderMark ? QString(QChar(0xFEFF)) : QString();
    csv += CsvText::row(columns(chosen), separator);
    for (std::size_t slot = 0; slot < NumberListBlock::slotCount; ++slot) {
        if (rows == Rows::used && !isUsed(block, slot, chosen)) continue;
        csv += CsvText::row(rowFields(block, slot, chosen), separator);
    }
    return csv.toUtf8();
}

// Writes exactly the slots listed, in their order, repeats and empty ones included. They count
// from 0 and must be below slotCount.
QByteArray NumberListCsv::write(const NumberListBlock& block, const Edition& chosen,
                                const std::vector<std::size_t>& listed) {
    QString csv = CsvText::row(columns(chosen), u',');
    for (const std::size_t slot : listed)
        csv += CsvText::row(rowFields(block, slot, chosen), u',');
    return csv.toUtf8();
}

NumberListCsv::Reading NumberListCsv::read(QByteArrayView content, const Edition& chosen,
                                           CsvEncoding::Encoding encoding) {
    Reading reading;
    ProblemList problems(reading);
    const CsvEncoding::Decoded text = CsvEncoding::decode(content, encoding, chosen.codePage);
    reading.encoding = text.used;
    reading.byteOrderMark = text.byteOrderMark;
    const QString otherEncoding = CsvEncoding::name(CsvEncoding::of(chosen.codePage));
    if (text.notUtf8Line != 0) {
        // Set for the two refusals that choosing an encoding can settle, which sets them apart
        // from faults in the rows.
        reading.encodingRefused = true;
        problems.add(text.notUtf8Line,
                     toolText(chosen, ToolText::csvNotUtf8) +
                         toolText(chosen, ToolText::csvTryEncoding).arg(otherEncoding));
        return reading;
    }
    // Neither reading keeps every letter of such a file: the user says which.
    if (text.mixed()) {
        reading.encodingRefused = true;
        problems.add(text.utf8Line, toolText(chosen, ToolText::csvMixedEncodings)
                                        .arg(text.codePageLine)
                                        .arg(otherEncoding));
        return reading;
    }
    const QString& decoded = text.text;

    const CsvText::Reading csv = CsvText::read(decoded, CsvText::separatorOf(decoded));
    if (csv.records.empty()) {
        // With no record at all, an open quote explains it better than calling the file empty.
        if (csv.unclosedQuoteLine != 0)
            problems.add(csv.unclosedQuoteLine, toolText(chosen, ToolText::csvUnclosedQuote));
        else
            problems.add(1, toolText(chosen, ToolText::csvEmptyFile));
        return reading;
    }
    readRows(csv, chosen, reading);
    // readRows() leaves the good rows beside the problems; dropping them here means that a caller
    // who passes a failed reading to apply() changes nothing.
    if (!reading.ok()) reading.rows.clear();
    return reading;
}

QString NumberListCsv::Reading::problemText(const Edition& chosen) const {
    QStringList lines;
    for (const Problem& problem : problems)
        lines << (problem.line == 0
                      ? problem.reason
                      : toolText(chosen, ToolText::csvLine).arg(problem.line).arg(problem.reason));
    if (unlistedProblems > 0)
        lines << toolText(chosen, ToolText::csvMoreRows).arg(unlistedProblems);
    return lines.join(u'\n');
}

void NumberListCsv::apply(const std::vector<Row>& rows, NumberListBlock& block,
                          const Edition& chosen) {
    const CodePage page = chosen.codePage;
    for (const Row& row : rows) {
        // Rows count slots from 1; a row with slot 0 would wrap round to a huge index.
        const auto slot = static_cast<std::size_t>(row.slot - 1);
        if (row.number.isEmpty()) {
            // The mark is written only over a slot that shows a number. One that is already empty
            // keeps its bytes, so a zeroed slot does not turn into "x".
            if (!number(block, slot, chosen).isEmpty())
                block.setNumber(slot, NumberListBlock::emptySlotMark, page);
        } else {
            block.setNumber(slot, row.number, page);
        }
        // Replaces all the flags of the slot; a master bit the block still held is lost in an
        // edition without one.
        block.setFlags(slot, editionFlags(row.flags, chosen));
    }
}

// The block changes only when the whole content was read without a problem; the reading is
// returned either way for its messages.
NumberListCsv::Reading NumberListCsv::import(QByteArrayView content, NumberListBlock& block,
                                             const Edition& chosen) {
    Reading reading = read(content, chosen);
    if (reading.ok()) apply(reading.rows, block, chosen);
    return reading;
}

NumberListCsv::Reading NumberListCsv::readFile(const QString& path, const Edition& chosen,
                                               CsvEncoding::Encoding encoding) {
    QFile file(path);
    Reading refused;
    if (!file.open(QIODevice::ReadOnly)) {
        refused.problems.push_back({0, toolText(chosen, ToolText::csvCannotRead).arg(path)});
        return refused;
    }
    // One byte beyond the limit shows a file above it, whatever its size says.
    const QByteArray content = file.read(maxFileSize + 1);
    if (content.size() > maxFileSize) {
        refused.problems.push_back(
            {0, toolText(chosen, ToolText::csvTooLarge).arg(maxFileSize / 1024)});
        return refused;
    }
    // A read that fails midway still returns the bytes it got; without this check a list cut short
    // between two rows could pass as complete.
    if (file.error() != QFileDevice::NoError) {
        refused.problems.push_back({0, toolText(chosen, ToolText::csvCannotRead).arg(path)});
        return refused;
    }
    return read(content, chosen, encoding);
}

NumberListCsv::Reading NumberListCsv::importFile(const QString& path, NumberListBlock& block,
                                                 const Edition& chosen) {
    Reading reading = readFile(path, chosen);
    if (reading.ok()) apply(reading.rows, block, chosen);
    return reading;
}

bool NumberListCsv::writeFile(const QString& path, const NumberListBlock& block,
                              const Edition& chosen, Rows rows, QChar separator,
                              bool byteOrderMark) {
    // The content is complete in memory before the file at path is touched.
    const QByteArray content = write(block, chosen, rows, separator, byteOrderMark);
    return replaceFile(path, content.constData(), content.size());
}
