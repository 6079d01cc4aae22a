// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "UnitJob.h"
#include "UnitRoute.h"

#include <QByteArray>
#include <vector>

// The file of --summary: a JSON document with one object per unit, in the
// list's order, for the scripts that look after a fleet: route, name,
// result (the words of --json), exitCode (null for a unit that never ran),
// seconds, attempts and message (the failure; null when none); then the
// counts succeeded, failed and notRun.
namespace SummaryFile {

QByteArray document(const std::vector<UnitRoute>& units, const std::vector<UnitResult>& results,
                    Command command);
// At most how large the document of this many units grows, for the check of
// its folder before the run.
qint64 sizeFor(std::size_t units);

} // namespace SummaryFile
