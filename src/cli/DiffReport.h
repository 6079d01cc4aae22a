// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "device/UnitComparison.h"
#include "texts/Edition.h"

#include <QJsonArray>
#include <QString>
#include <vector>

// What diff and restore --dry-run print about the fields in which a unit and
// a settings file differ: a line per field, with the sides called "unit" and
// "file", or for --json an object per field with typed values
// (src/cli/diff.schema.json describes them for scripts).
namespace DiffReport {

QString text(const std::vector<UnitComparison::Difference>& differences, const Edition& words);
QJsonArray json(const std::vector<UnitComparison::Difference>& differences);

} // namespace DiffReport
