#pragma once
#include "SettingsImage.h"
#include "texts/Edition.h"

#include <QString>
#include <QStringList>

// What a unit holds against what the pages hold, field by field, in the
// pages' own terms and the edition's language, one line per field that
// differs:
//
//   číslo 17: jednotka +420777123456, stránka +420777123457
//   číslo 3, out1: jednotka 1, stránka 0
//   povolit master číslo: jednotka 1, stránka 0
//   týdenní program, čtvrtek A konec: 07:05 / 07:15
//   internet, ID uživatele: jednotka ABC, stránka XYZ
//
// Fields are compared as the pages show them: texts up to their zero byte
// (what lies after it is no difference), check boxes as ticked or not, the
// bits an edition has no check box for (the master number in the English
// edition, bit 7 of a day mask) not at all.
class UnitComparison {
  public:
    // In the order of the pages: configuration, numbers, week program, internet.
    static QStringList differences(const SettingsImage& unit, const SettingsImage& page,
                                   const Edition& chosen);

    // The lines, each ended by a line feed, to show or save as a text file;
    // a single line saying that they agree when there are none.
    static QString text(const QStringList& differences, const Edition& chosen);
};
