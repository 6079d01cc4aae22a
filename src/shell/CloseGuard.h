// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class PageHost;
class SettingsFiles;

// No edit lost on close: when the pages hold edits that were neither
// written to the unit nor saved to a settings file, closing the window asks
// first ("Zavřít bez uložení?", no being the default). Without such edits
// the window closes at once. The password fields and the log hold no edits.
class CloseGuard {
  public:
    CloseGuard(PageHost& host, const SettingsFiles& files) : host_(host), files_(files) {}

    // True when the window may close.
    bool mayClose() const;

  private:
    PageHost& host_;
    const SettingsFiles& files_;
};
