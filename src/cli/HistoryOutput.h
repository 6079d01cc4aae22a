// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"

#include <QByteArray>
#include <cstdint>

// history --format: the HistoryBlock at block as the file's bytes: the
// history file of the window (text: UTF-16LE, or UTF-8 for standard output),
// or every event as CSV or JSON. count is the number of events.
QByteArray historyOutput(const uint8_t* block, Invocation::Format format, bool toStandardOutput,
                         const Edition& edition, int& count);
