// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class PageHost;
class SettingsFiles;

// The unit against the pages: the unit's four blocks are read (the pages do
// not change, nothing is written) and every field that differs is listed in
// the pages' own terms (UnitComparison); the list can be saved as text.
class UnitCompare {
  public:
    UnitCompare(PageHost& host, SettingsFiles& files);

    void compareWithUnit();

  private:
    void saveText(const QString& text);

    PageHost& host_;
    SettingsFiles& files_;
};
