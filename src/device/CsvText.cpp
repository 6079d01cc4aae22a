// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvText.h"

namespace {

// Turns separated text into records, and fields into text again. read() drives a CsvScanner, which
// moves one position through the text and takes the quoted or the plain path for each field by the
// character it starts with. The scanner counts lines as it goes, so records and faults get their
// line from it. A misplaced quote only marks its record and reading goes on, while a quote that
// never closes ends the reading with the earlier records kept. separatorOf() looks at the first
// line alone; field() and row() are the writing side.
const QChar quote = u'"';

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Reads a record's fields one after another and keeps count of the lines.
class CsvScanner {
  public:
    CsvScanner(QStringView text, QChar separator) : text_(text), separator_(separator) {}

    bool atEnd() const { return at_ >= text_.size(); }
    int line() const { return line_; }

    // One record from here on; false when a quote never closed.
    bool readRecord(CsvText::Record& record) {
        record.line = line_;
        for (;;) {
            QString value;
            const bool closed = atQuote() ? readQuoted(value, record) : readPlain(value, record);
            if (!closed) return false;
            record.fields << value;
            if (atEnd()) return true;
            if (text_[at_] == separator_) {
                // A text that ends right after a separator still gives its last, empty field: with
                // ';' as separator, a; reads as "a" and "", since the loop goes round once more at
                // the end.
                ++at_;
                continue;
            }
            skipLineBreak();
            return true;
        }
    }

    int unclosedQuoteLine() const { return openedQuoteLine_; }

  private:
    bool atQuote() const { return !atEnd() && text_[at_] == quote; }
    bool atFieldEnd() const {
        return atEnd() || text_[at_] == separator_ || isLineBreak(text_[at_]);
    }

    // CRLF is one line break, so is a lone CR or LF.
    void skipLineBreak() {
        if (text_[at_] == u'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == u'\n') ++at_;
        ++at_;
        ++line_;
    }

    static void noteFault(CsvText::Record& record, CsvText::Fault fault, int line) {
        // Only the first fault of a record is kept, so text after a quote keeps its name when
        // readPlain() then meets another quote.
        if (record.fault != CsvText::Fault::none) return;
        record.fault = fault;
        record.faultLine = line;
    }

    bool readPlain(QString& value, CsvText::Record& record) {
        while (!atFieldEnd()) {
            if (text_[at_] == quote) noteFault(record, CsvText::Fault::quoteInField, line_);
            value += text_[at_++];
        }
        return true;
    }

    bool readQuoted(QString& value, CsvText::Record& record) {
        openedQuoteLine_ = line_;
        ++at_;
        for (;;) {
            if (atEnd()) return false;
            const QChar c = text_[at_];
            if (c == quote) {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == quote) {
                    value += quote;
                    at_ += 2;
                    continue;
                }
                ++at_;
                break;
            }
            if (isLineBreak(c)) {
                // The break is copied as it stands, so CRLF stays two characters in the value
                // while the line count rises by one.
                const qsizetype start = at_;
                skipLineBreak();
                value += text_.sliced(start, at_ - start);
                continue;
            }
            value += c;
            ++at_;
        }
        // Back to 0 once the quote has closed, so that only a quote still open at the end of the
        // text leaves its line here.
        openedQuoteLine_ = 0;
        // Whatever follows the closing quote belongs to the field, as the
        // writer most likely meant it, but the record is faulty.
        if (!atFieldEnd()) {
            noteFault(record, CsvText::Fault::textAfterQuote, line_);
            readPlain(value, record);
        }
        return true;
    }

    QStringView text_;
    QChar separator_;
    qsizetype at_ = 0;
    int line_ = 1;
    int openedQuoteLine_ = 0;
};

bool isBlank(const CsvText::Record& record) {
    // A line of separators alone has two or more empty fields and stays a record.
    return record.fault == CsvText::Fault::none && record.fields.size() == 1 &&
           record.fields.front().isEmpty();
}

} // namespace

CsvText::Reading CsvText::read(QStringView text, QChar separator) {
    Reading reading;
    CsvScanner scanner(text, separator);
    while (!scanner.atEnd()) {
        Record record;
        if (!scanner.readRecord(record)) {
            reading.unclosedQuoteLine = scanner.unclosedQuoteLine();
            break;
        }
        if (!isBlank(record)) reading.records.push_back(std::move(record));
    }
    return reading;
}

QChar CsvText::separatorOf(QStringView text) {
    qsizetype end = 0;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    const QStringView firstLine = text.first(end);
    return firstLine.count(u';') > firstLine.count(u',') ? QChar(u';') : QChar(u',');
}

QString CsvText::field(const QString& value, QChar separator) {
    const bool needsQuotes = value.contains(separator) || value.contains(quote) ||
                             value.contains(u'\r') || value.contains(u'\n');
    if (!needsQuotes) return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer ones are added, so a"b becomes "a""b".
    quoted.replace(quote, QStringLiteral("\"\""));
    return quote + quoted + quote;
}

QString CsvText::row(const QStringList& fields, QChar separator) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        line += field(fields[i], separator);
    }
    return line + QStringLiteral("\r\n");
}
