// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/CsvEncoding.h"
#include "device/NumberListCsv.h"
#include "device/NumberListImport.h"

#include <QString>
#include <optional>

class ConfigurationPage;
class PageHost;

// The number list of the configuration page to and from a CSV file
// (NumberListCsv). An import takes a file only when every row is good. It
// then shows what the file would change and lets the user choose: the file
// as the whole list (the slots it does not list are emptied) or only the
// slots it lists. The result counts as an edit of the list, which
// "ulož čísla" writes to the unit.
class NumberListFiles {
  public:
    NumberListFiles(PageHost& host, ConfigurationPage& page);

    // All 2048 slots, or only those with a number or a flag (usedOnly); for
    // a spreadsheet, with UTF-8's mark and the edition's separator, else
    // plain RFC 4180 UTF-8 with commas, as scripts read it.
    void exportNumbers(bool usedOnly, bool forSpreadsheet = false);
    // A file with a bad row changes nothing; its bad rows are listed.
    // Cancelling the choice changes nothing either.
    void importNumbers();

  private:
    // The way the user chose, none when the question was cancelled, or the
    // encoding to read the file in again.
    struct Choice {
        std::optional<NumberListImport::Mode> mode;
        std::optional<CsvEncoding::Encoding> readAs;
    };
    Choice chooseMode(const NumberListImport& import, const QString& path,
                      CsvEncoding::Encoding encoding);
    // Says why the file was refused; for its encoding, the encoding the user
    // chose to read it in instead.
    std::optional<CsvEncoding::Encoding> rejectFile(const NumberListCsv::Reading& reading,
                                                    const QString& path,
                                                    CsvEncoding::Encoding asked);
    QString countsText(const NumberListImport::Counts& counts) const;
    QString saveNumbers() const;
    QString folder() const;
    QString filter() const;

    PageHost& host_;
    ConfigurationPage& page_;
};
