// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

// How the link and the relay session reach whoever shows their results: the
// main window with queued calls, a test with a small receiver, the command
// line with its own output. Texts are UTF-8.
class Poster {
  public:
    virtual ~Poster() = default;
    // Queued: a text of the table, shown in the status field.
    virtual void postStatusText(int textNumber) = 0;
    // Queued: a text of its own (the credit answer), shown in the status field.
    virtual void postStatusLine(const std::string& text) = 0;
    // Queued: one line appended to the internet log.
    virtual void postLogLine(const std::string& line) = 0;
    // Direct: a chunk of a transfer was answered.
    virtual void transferProgress(uint32_t done, uint32_t total) = 0;
    // Direct: a transfer started (true) or ended (false); one at a time.
    virtual void transferActive(bool active) = 0;
};
