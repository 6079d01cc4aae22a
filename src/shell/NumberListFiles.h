#pragma once
#include <QString>

class ConfigurationPage;
class PageHost;

// The number list of the configuration page to and from a CSV file
// (NumberListCsv). An import takes a file only when every row is good; it
// then replaces the slots the file lists, leaves the others as they are and
// counts as an edit of the list, which "ulož čísla" writes to the unit.
class NumberListFiles {
  public:
    NumberListFiles(PageHost& host, ConfigurationPage& page);

    // All 2048 slots, or only those with a number or a flag (usedOnly).
    void exportNumbers(bool usedOnly);
    // A file with a bad row changes nothing; its bad rows are listed.
    void importNumbers();

  private:
    QString folder() const;
    QString filter() const;

    PageHost& host_;
    ConfigurationPage& page_;
};
