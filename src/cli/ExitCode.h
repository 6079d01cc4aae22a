// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the exit status of velaconf-cli says. A fleet exits with the status of
// the first unit in its list that failed.
namespace ExitCode {
constexpr int success = 0;
// The unit answered 'h': the password is wrong.
constexpr int refused = 1;
// No reply from the unit, a port that does not open or that another process
// holds (nothing is sent), or a relay session that failed: the server did not
// answer, refused the login or does not know the user id.
constexpr int noReply = 2;
// A file of the wrong size, bad CSV rows, a bad units list, or a file that
// cannot be read or written.
constexpr int badInput = 3;
// A write whose read-back differs from what was sent, or a unit that
// changed since it was read, so that the write stopped before it.
constexpr int notVerified = 4;
// diff only, as diff(1) has it: the unit and the file differ.
constexpr int differ = 1;
// diff only: the unit refused the password (1 says "they differ" there).
constexpr int refusedInDiff = 5;
// who-has only: no unit of the registry has the number.
constexpr int notFound = 1;
// The unit registry could not be opened, or it failed (a server gone away).
constexpr int registry = 6;
// The command line is wrong.
constexpr int usage = 64;
// A unit of a fleet that never started (--fail-fast): what its result
// says, never the exit status of the program.
constexpr int notRun = -1;
// Ctrl-C or SIGTERM stopped the run (128 + SIGINT).
constexpr int interrupted = 130;
} // namespace ExitCode
