// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileClaims.h"

#include <QFileInfo>
#include <QMutexLocker>

// Records the first unit to claim each absolute path, with lookup and insert under one lock so
// that two threads cannot both win.
QString FileClaims::claim(const QString& path, const QString& unit) {
    const QString key = QFileInfo(path).absoluteFilePath();
    QMutexLocker lock(&mutex_);
    const auto found = owners_.constFind(key);
    if (found == owners_.constEnd()) {
        owners_.insert(key, unit);
        return {};
    }
    return *found == unit ? QString() : *found;
}
