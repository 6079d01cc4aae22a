// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileReplace.h"

#include <QSaveFile>

bool replaceFile(const QString& path, const char* bytes, qint64 size, QString* why) {
    QSaveFile file(path);
    // A disk that fills up takes only part of the bytes; the flush reports
    // that, while commit (Qt 6.4) would put the short file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes, size) == size && file.flush() &&
        file.commit())
        return true;
    if (why) *why = file.errorString();
    return false;
}
