#include "platform/FileReplace.h"

#include <QSaveFile>

bool replaceFile(const QString& path, const char* bytes, qint64 size) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A disk that fills up takes only part of the bytes; the flush reports
    // that, while commit (Qt 6.4) would put the short file in place.
    return file.write(bytes, size) == size && file.flush() && file.commit();
}
