// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>

// Ctrl-C and SIGTERM: the first asks every running transfer to stop after the
// chunk or piece in flight, so the run can say what the unit holds; the
// second ends the program at once.
namespace Interrupt {
void install();
// Set once the first signal came.
const std::atomic<bool>& flag();
} // namespace Interrupt
