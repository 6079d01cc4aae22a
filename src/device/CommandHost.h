// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <array>
#include <cstdint>

// What a device command needs of whoever runs it (the main window, the
// command line, a test).
class CommandHost {
  public:
    virtual ~CommandHost() = default;
    // The four password bytes of the password the user gave.
    virtual std::array<uint8_t, 4> passwordBytes() const = 0;
    // The status field, written at once.
    virtual void showStatusText(int textNumber) = 0;
    virtual void showStatusLine(const QString& text) = 0;
};
