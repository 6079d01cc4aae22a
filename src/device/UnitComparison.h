// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "SettingsImage.h"
#include "texts/Edition.h"
#include "texts/ToolTexts.h"

#include <QString>
#include <QStringList>
#include <vector>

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
    // One field that differs, for a caller that words or types it itself.
    struct Difference {
        enum class Block { configuration, numberList, weekProgram, server };
        // How the values are shown: a text, a count, a check box (0 or 1), a time of day.
        enum class Kind { text, number, tick, time };
        Block block = Block::configuration;
        // The field's key for scripts, the same in both editions ("userName", "out1").
        const char* field = "";
        int slot = 0; // number list: 1 to 2048; 0 elsewhere
        int day = -1; // week program: 0 (Monday) to 6 (Sunday); -1 elsewhere
        Kind kind = Kind::text;
        QString caption; // the field as the pages name it, in the chosen words
        QString unit;    // the values as the pages show them
        QString page;
        // Times only: hour below 24 and minute below 60.
        bool unitTime = true;
        bool pageTime = true;
    };
    static std::vector<Difference> compare(const SettingsImage& unit, const SettingsImage& page,
                                           const Edition& chosen);
    static const char* blockKey(Difference::Block block);
    // A week-program day's key ("monday").
    static const char* dayKey(int day);

    // In the order of the pages: configuration, numbers, week program, internet.
    // values words a line ("%1: jednotka %2, stránka %3"): other pairs (two
    // backups, the unit and a backup) name their sides in words of their own.
    static QStringList differences(const SettingsImage& unit, const SettingsImage& page,
                                   const Edition& chosen,
                                   ToolText values = ToolText::compareValues);

    // The lines, each ended by a line feed, to show or save as a text file;
    // a single line saying that they agree (agree) when there are none.
    static QString text(const QStringList& differences, const Edition& chosen,
                        ToolText agree = ToolText::compareNoDifferences);
};
