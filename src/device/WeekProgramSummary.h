// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "WeekProgramBlock.h"
#include "texts/Edition.h"

#include <QString>

// The week program in words, a day at a time, as the week chart shows it
// ("pondělí: A 06:30–07:15 výstup 1; B nic"): for screen readers, tests and
// the command line.
namespace WeekProgramSummary {

// The day's full name (0 Monday to 6 Sunday).
QString dayName(const Edition& edition, int day);
// What programmes A and B do on the day, and where they run at once.
QString describeDay(const WeekProgramBlock& block, int day, const Edition& edition);
// The seven days, one line each.
QString describeWeek(const WeekProgramBlock& block, const Edition& edition);

} // namespace WeekProgramSummary
