// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

struct Edition;

// Qt's own texts (file dialogs, message-box buttons, context menus) in the
// edition's language: the Czech edition loads Qt's Czech catalogue from the
// system's Qt translations; the English edition uses Qt's built-in English.
class QtTranslations {
  public:
    // Installs the edition's catalogue in the running application and removes
    // one installed before. Returns false when the Czech catalogue is missing
    // (Qt then speaks English).
    static bool apply(const Edition& chosen);
    // The catalogue the Czech edition loads.
    static QString czechCatalogue();
};
