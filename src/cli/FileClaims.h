// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHash>
#include <QMutex>
#include <QString>

// The files that the units of one run write, so that no two units write one
// file (two units of the same IMEI under "{imei}", say): the second is
// refused rather than replace the first one's file. Units of a fleet claim
// from their threads.
class FileClaims {
  public:
    // Empty when the file is now the unit's (or already was); otherwise the
    // unit that claimed it first.
    QString claim(const QString& path, const QString& unit);

  private:
    QMutex mutex_;
    QHash<QString, QString> owners_;
};
