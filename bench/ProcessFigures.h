// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the kernel counts for this process (all its threads).
namespace ProcessFigures {
// User and system CPU time so far, in seconds.
double cpuSeconds();
// Resident memory now (VmRSS) and at its peak (VmHWM), in MB of 2^20 bytes;
// 0 when /proc cannot tell.
double residentMb();
double peakResidentMb();
} // namespace ProcessFigures
