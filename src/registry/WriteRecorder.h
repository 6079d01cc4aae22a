// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/UnitWrite.h"
#include "registry/UnitRegistry.h"

#include <QString>
#include <QStringList>
#include <vector>

// A write to a unit, entered in the registry's journal when the unit is one
// the registry knows (by IMEI): the blocks sent, how the write ended
// (verified, interrupted, ...), and field by field what it changed. The
// window and the command line enter their writes through this one class.
class WriteRecorder {
  public:
    // Where the registry lives (the setting registry/url; empty: the embedded one).
    explicit WriteRecorder(const QString& url);

    // Empty when the write was entered, or when there is nothing to enter it
    // under (no IMEI, no unit of that IMEI, no embedded registry made yet);
    // otherwise what failed, in full: in the words of words when given (the
    // command line's locale), else of the edition. named: the registry's
    // unit the run was asked for, if any (see UnitRegistry::unitForRecord).
    QString record(const QString& imei, const UnitWrite::Outcome& outcome,
                   const std::vector<UnitWrite::Block>& blocks, const Edition& chosen,
                   const QDateTime& written, const Edition* words = nullptr,
                   const QString& named = QString()) const;

    // What the blocks change, in UnitComparison's lines: each block sent
    // against what the unit held before. A block whose held bytes are not
    // known adds no lines (the journal still names it).
    static QStringList changesOf(const std::vector<UnitWrite::Block>& blocks,
                                 const Edition& chosen);

  private:
    QString url_;
};
