// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPoster.h"

// The entry appears only once this object's event loop runs, so a test must process events before
// it reads statusTexts.
void RecordingPoster::postStatusText(int textNumber) {
    QMetaObject::invokeMethod(this, [this, textNumber] { statusTexts.push_back(textNumber); },
                              Qt::QueuedConnection);
}

// The lambda holds its own copy of text, since the caller's string may be gone when the queued
// call runs.
void RecordingPoster::postStatusLine(const std::string& text) {
    QMetaObject::invokeMethod(this, [this, text] { statusLines.push_back(text); },
                              Qt::QueuedConnection);
}

void RecordingPoster::postLogLine(const std::string& line) {
    QMetaObject::invokeMethod(this, [this, line] { logLines.push_back(line); },
                              Qt::QueuedConnection);
}

// Recorded at once in the caller's thread, so progress can show up before a line that was posted
// earlier.
void RecordingPoster::transferProgress(uint32_t done, uint32_t total) {
    progress.emplace_back(done, total);
}

void RecordingPoster::transferActive(bool active) { ++(active ? transfersStarted : transfersEnded); }
