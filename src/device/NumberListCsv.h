// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "CsvEncoding.h"
#include "NumberListBlock.h"
#include "texts/Edition.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The telephone-number list as a spreadsheet: UTF-8 text with a header row,
//
//   slot,number,out1,out2,info_sms,master,progA_out1,progA_out2,progB_out1,progB_out2
//
// one row per slot (1 to 2048), the flags as 0 or 1. The English edition has
// no master column (its units keep that bit 0). A slot that holds no number,
// or only the page's empty-slot mark (NumberListBlock::emptySlotMark), has an empty number.
//
// Reading accepts comma or semicolon (the header row decides), CRLF or LF,
// and quoted fields, in UTF-8 (with or without its byte-order mark) or the
// edition's code page (CsvEncoding). The header must name each column of the edition exactly
// once, in any order, letter case and surrounding blanks aside: an unknown
// column is refused rather than ignored (a misspelt "out 1" would otherwise
// clear every out1 flag), and so is a missing one. Every row is checked before
// anything changes; one bad row and nothing is taken.
class NumberListCsv {
  public:
    enum class Rows { all, used };

    // The columns of the edition, in the order they are written.
    static QStringList columns(const Edition& chosen);

    // The slot's number as a row holds it: empty for a slot that shows the
    // page's empty-slot mark.
    static QString number(const NumberListBlock& block, std::size_t slot, const Edition& chosen);
    // A slot with a number or a flag of the edition set.
    static bool isUsed(const NumberListBlock& block, std::size_t slot, const Edition& chosen);
    // The flag columns of the edition that the flags set, in the order they are written.
    static QStringList flagColumns(uint8_t flags, const Edition& chosen);

    // All 2048 slots, or only those with a number or a flag set; rows end in
    // CRLF. UTF-8, after its byte-order mark when asked.
    static QByteArray write(const NumberListBlock& block, const Edition& chosen, Rows rows,
                            QChar separator = u',', bool byteOrderMark = false);
    // The slots given (0 to 2047), in that order, after the header row.
    static QByteArray write(const NumberListBlock& block, const Edition& chosen,
                            const std::vector<std::size_t>& listed);
    // What a spreadsheet on an office computer opens as it is: the mark, so
    // it takes the text as UTF-8, and the separator of the edition's region
    // (a semicolon where the comma is the decimal sign).
    static QChar spreadsheetSeparator(const Edition& chosen) {
        return chosen.language == Edition::Language::czech ? u';' : u',';
    }

    struct Row {
        int line = 0; // where the row starts in the file
        int slot = 0; // 1 to 2048
        QString number;
        uint8_t flags = 0; // NumberFlag bits; master 0 in the English edition
    };

    struct Problem {
        int line = 0;   // 0 for the file as a whole
        QString reason; // the reasons of one row, joined by "; "
    };

    static constexpr int listedProblems = 20;

    struct Reading {
        std::vector<Row> rows;         // in file order; none when there are problems
        std::vector<Problem> problems; // the first listedProblems bad rows, by line
        int unlistedProblems = 0;      // bad rows beyond those
        CsvEncoding::Encoding encoding = CsvEncoding::Encoding::utf8; // how it was read
        bool byteOrderMark = false;
        bool encodingRefused = false; // not UTF-8 as asked, or mixed: the user says which
        bool ok() const { return problems.empty(); }
        // "řádek 5: …" per listed row, then "a 10 dalších", one per line.
        QString problemText(const Edition& chosen) const;
    };

    static Reading read(QByteArrayView content, const Edition& chosen,
                        CsvEncoding::Encoding encoding = CsvEncoding::Encoding::automatic);

    // The number and flags of each row's slot; the other slots stay as they
    // are. An empty number keeps a slot that is already empty as it is and
    // empties any other with the page's empty-slot mark, as the page's own empty
    // button does.
    static void apply(const std::vector<Row>& rows, NumberListBlock& block, const Edition& chosen);

    // read, and apply only when every row is good.
    static Reading import(QByteArrayView content, NumberListBlock& block, const Edition& chosen);

    // The same for a file. A file that cannot be read, or is larger than any
    // number list can be (maxFileSize), is one problem without a line.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;
    static Reading readFile(const QString& path, const Edition& chosen,
                            CsvEncoding::Encoding encoding = CsvEncoding::Encoding::automatic);
    static Reading importFile(const QString& path, NumberListBlock& block, const Edition& chosen);
    // Replaces the file only once all of it is on disk; false when that failed.
    static bool writeFile(const QString& path, const NumberListBlock& block, const Edition& chosen,
                          Rows rows, QChar separator = u',', bool byteOrderMark = false);
};
