// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "link/Poster.h"
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

// Stands in for the main window: queued calls on the event loop, and a record
// of everything posted, for tests without a window.
class RecordingPoster : public QObject, public Poster {
  public:
    void postStatusText(int textNumber) override;
    void postStatusLine(const std::string& text) override;
    void postLogLine(const std::string& line) override;
    void transferProgress(uint32_t done, uint32_t total) override;
    void transferActive(bool active) override;

    std::vector<int> statusTexts;
    std::vector<std::string> statusLines;
    std::vector<std::string> logLines;
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    int transfersStarted = 0;
    int transfersEnded = 0;
};
