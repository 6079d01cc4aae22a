// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Comma-separated text as RFC 4180 has it: fields separated by one
// character, records ended by CRLF, LF or CR, and a field in double quotes
// may hold the separator, line breaks and quotes (doubled). Records keep the
// line on which they start, so every complaint can name its line.
class CsvText {
  public:
    enum class Fault { none, quoteInField, textAfterQuote };

    struct Record {
        int line = 0; // 1-based, where the record starts
        QStringList fields;
        Fault fault = Fault::none; // the fields are then not what the writer meant
        int faultLine = 0;
    };

    struct Reading {
        std::vector<Record> records;
        // A quote never closed swallows the rest of the text, so reading
        // stops there; 0 when every quote closed.
        int unclosedQuoteLine = 0;
    };

    // Blank lines are no records.
    static Reading read(QStringView text, QChar separator);

    // The separator the first line uses: ';' when it has more semicolons than
    // commas, else ','.
    static QChar separatorOf(QStringView text);

    // A field as written: in quotes, with its quotes doubled, when it holds
    // the separator, a quote, CR or LF; else as it is.
    static QString field(const QString& value, QChar separator);
    // The fields, each as field() writes it, and CRLF.
    static QString row(const QStringList& fields, QChar separator);
};
