// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "UnitProgress.h"
#include "device/CommandHost.h"
#include "link/Poster.h"

#include <QString>

// What the device commands of one unit and its link report to: the password
// for the requests, and the status texts and transfer progress, which go to
// the unit's UnitProgress for the progress bar. Relay log lines are not kept.
class CliHost : public CommandHost, public Poster {
  public:
    CliHost(const QString& password, UnitProgress& progress);

    std::array<uint8_t, 4> passwordBytes() const override { return password_; }
    void showStatusText(int textNumber) override;
    void showStatusLine(const QString&) override {}

    void postStatusText(int textNumber) override;
    void postStatusLine(const std::string&) override {}
    void postLogLine(const std::string&) override {}
    void transferProgress(uint32_t done, uint32_t total) override;
    void transferActive(bool active) override;

  private:
    void endTransfer(uint64_t bytes);

    std::array<uint8_t, 4> password_;
    UnitProgress& progress_;
};
