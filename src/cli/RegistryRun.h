// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "Invocation.h"
#include "registry/UnitRegistry.h"
#include "texts/ToolTexts.h"

#include <QJsonObject>
#include <QString>

// The commands that work on the unit registry alone (units …, who-has,
// journal): no unit is reached, so no password is read. The registry is
// opened (the embedded one made on first use) in the calling thread.
class RegistryRun {
  public:
    explicit RegistryRun(const Invocation& invocation);

    // The exit status: 0 done; who-has 1 when no unit has the number; above
    // 1 when the registry failed or refused.
    int run();

  private:
    int unitsList();
    int unitsAdd();
    int unitsImport();
    int unitsShow();
    int unitsRemove();
    int unitsSync();
    int whoHas();
    int journal();
    // The unit the command names; failed() when it is not in the registry.
    int namedUnit(std::optional<UnitRegistry::Unit>& unit);
    // Prints what the registry said; the exit status it deserves.
    int failed(const UnitRegistry::Status& status) const;
    QString text(ToolText name) const;
    // The flags of a slot by the names of the number list's CSV columns.
    static QString flagNames(uint8_t flags, Edition::Language edition);
    static QJsonObject unitObject(const UnitRegistry::Unit& unit);
    static QJsonObject journalObject(const UnitRegistry::JournalEntry& entry, const QString& unit);

    const Invocation& invocation_;
    Edition words_;
    UnitRegistry registry_;
};
