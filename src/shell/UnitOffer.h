// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "pages/PageHost.h"
#include "registry/UnitRegistry.h"

#include <QString>
#include <QStringList>
#include <vector>

// A unit read in the window that the registry does not know (by its IMEI)
// is offered to be added. Not a question that stops the work (a technician
// reads twenty units in a row): a sentence and two buttons on the message
// that reports the backup or the write. Left alone, the offer goes with the
// next message; "not for this unit" is kept in the settings file.
class UnitOffer {
  public:
    explicit UnitOffer(PageHost& host) : host_(host) {}

    struct Offer {
        QString text; // empty: nothing to offer
        std::vector<MessageAction> actions;
    };
    // The offer for the unit of imei, whose backup (when there is one) is in
    // backupPath, taken for reason: added, the unit keeps that backup too.
    Offer offerFor(const QString& imei, const QString& backupPath,
                   UnitRegistry::BackupReason reason) const;

    // The units the user asked not to be offered again (registry/notOffered).
    static QStringList declined();

  private:
    void add(const QString& imei, const QString& backupPath,
             UnitRegistry::BackupReason reason) const;
    void decline(const QString& imei) const;

    PageHost& host_;
};
