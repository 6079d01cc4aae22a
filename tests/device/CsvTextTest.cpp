// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CsvText.h"
#include "QtPrinting.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Checks CsvText in both directions: read() splits text into records, and field() and row() write
// values so that read() gives them back. Each record carries the line it starts on, its fields and
// its own fault, while a quote that is never closed is reported once for the whole reading. Lines
// count from 1, which leaves 0 free to mean that there is none. The separator is passed in, and
// separatorOf() picks it from the first line of the text.
struct ExpectedRecord {
    int line;
    QStringList fields;
};

// Text for the failure message when the number of records is wrong. Fields are joined by a bar, so
// a comma kept inside a field is not mistaken for a separator.
std::string describe(const CsvText::Reading& reading) {
    std::string text;
    for (const auto& record : reading.records)
        text += std::to_string(record.line) + ": [" +
                record.fields.join(QStringLiteral("|")).toStdString() + "]\n";
    return text;
}
} // namespace

TEST(CsvText, ReadsRecordsWithTheLinesTheyStartOn) {
    const struct {
        const char* name;
        QString text;
        std::vector<ExpectedRecord> records;
    } cases[] = {
        {"LF, no final break", QStringLiteral("a,b\nc,d"), {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"CRLF", QStringLiteral("a,b\r\nc,d\r\n"), {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"lone CR", QStringLiteral("a\rb\r"), {{1, {"a"}}, {2, {"b"}}}},
        {"empty fields", QStringLiteral(",a,\n"), {{1, {"", "a", ""}}}},
        {"quoted separator and quotes",
         QStringLiteral("\"a,b\",\"say \"\"hi\"\"\"\n"),
         {{1, {"a,b", "say \"hi\""}}}},
        {"quoted empty field", QStringLiteral("\"\",x\n"), {{1, {"", "x"}}}},
        {"line breaks inside quotes count as lines",
         QStringLiteral("\"one\r\ntwo\nthree\",x\r\nnext\n"),
         {{1, {"one\r\ntwo\nthree", "x"}}, {4, {"next"}}}},
        {"blank lines are no records",
         QStringLiteral("\n\na\r\n\r\nb\n\n"),
         {{3, {"a"}}, {5, {"b"}}}},
        {"blanks belong to the field", QStringLiteral(" a , b \n"), {{1, {" a ", " b "}}}},
    };
    for (const auto& c : cases) {
        const CsvText::Reading reading = CsvText::read(c.text, u',');
        EXPECT_EQ(reading.unclosedQuoteLine, 0) << c.name;
        // Ends the test here on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(reading.records.size(), c.records.size()) << c.name << "\n" << describe(reading);
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(reading.records[i].line, c.records[i].line) << c.name << " record " << i;
            EXPECT_EQ(reading.records[i].fields, c.records[i].fields) << c.name << " record " << i;
            EXPECT_EQ(reading.records[i].fault, CsvText::Fault::none) << c.name;
        }
    }
}

TEST(CsvText, NamesTheLineOfEachMisplacedQuote) {
    const struct {
        const char* name;
        QString text;
        // Index of the faulty record, or, when the quote is never closed, the number of records
        // read before it.
        std::size_t record;
        CsvText::Fault fault;
        int line;
        int unclosedQuoteLine;
    } cases[] = {
        {"quote inside a plain field", QStringLiteral("a,b\nc,d\"e\n"), 1,
         CsvText::Fault::quoteInField, 2, 0},
        {"text after a closing quote", QStringLiteral("a\n\"b\"c,d\n"), 1,
         CsvText::Fault::textAfterQuote, 2, 0},
        {"text after a quote closed a line later", QStringLiteral("\"a\nb\"c\nd\n"), 0,
         CsvText::Fault::textAfterQuote, 2, 0},
        {"quote never closed", QStringLiteral("a\nb\n\"c,d\ne\nf"), 2, CsvText::Fault::none, 0, 3},
    };
    for (const auto& c : cases) {
        const CsvText::Reading reading = CsvText::read(c.text, u',');
        EXPECT_EQ(reading.unclosedQuoteLine, c.unclosedQuoteLine) << c.name;
        if (c.fault == CsvText::Fault::none) {
            // Reading stops at the quote: the records before it are all there is.
            EXPECT_EQ(reading.records.size(), c.record) << c.name;
            continue;
        }
        // Later records are not looked at. The faulty one only has to exist before it is indexed.
        ASSERT_GT(reading.records.size(), c.record) << c.name;
        EXPECT_EQ(reading.records[c.record].fault, c.fault) << c.name;
        EXPECT_EQ(reading.records[c.record].faultLine, c.line) << c.name;
    }
}

TEST(CsvText, SemicolonSeparatesWhenTheFirstLineSaysSo) {
    // Only the first line decides. The comma in the second line here, and the semicolons in the
    // second line of the next text, have no effect.
    EXPECT_EQ(CsvText::separatorOf(QStringLiteral("slot;number;out1\n1,2;3")), u';');
    EXPECT_EQ(CsvText::separatorOf(QStringLiteral("slot,number,out1\n1;2;3")), u',');
    EXPECT_EQ(CsvText::separatorOf(QString()), u',');
    // With the semicolon as separator a comma is plain text, so d,e stays one field, and a quoted
    // semicolon does not split b;c.
    const CsvText::Reading reading = CsvText::read(QStringLiteral("a;\"b;c\";d,e\n"), u';');
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(reading.records[0].fields, (QStringList{"a", "b;c", "d,e"}));
}

// A field is quoted if it holds the separator in use, a quote or a line break: a,b needs quotes
// between commas but none between semicolons. Quotes inside are doubled. Blanks at the ends need
// no quotes, since read() keeps them.
TEST(CsvText, QuotesExactlyTheFieldsThatNeedIt) {
    const struct {
        QString value;
        QChar separator;
        QString written;
    } cases[] = {
        {QStringLiteral("+420777123456"), u',', QStringLiteral("+420777123456")},
        {QString(), u',', QString()},
        {QStringLiteral("a,b"), u',', QStringLiteral("\"a,b\"")},
        {QStringLiteral("a,b"), u';', QStringLiteral("a,b")},
        {QStringLiteral("a;b"), u';', QStringLiteral("\"a;b\"")},
        {QStringLiteral("say \"hi\""), u',', QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("a\nb"), u',', QStringLiteral("\"a\nb\"")},
        {QStringLiteral("a\rb"), u',', QStringLiteral("\"a\rb\"")},
        {QStringLiteral(" ž "), u',', QStringLiteral(" ž ")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvText::field(c.value, c.separator), c.written) << c.value.toStdString();
        // What is written reads back as the value.
        const CsvText::Reading reading =
            CsvText::read(CsvText::row({c.value, QStringLiteral("end")}, c.separator), c.separator);
        // The second field, end, matters for the empty value: alone it would write a blank line,
        // which read() does not count as a record.
        ASSERT_EQ(reading.records.size(), 1u) << c.value.toStdString();
        EXPECT_EQ(reading.records[0].fields, (QStringList{c.value, "end"}));
    }
}
