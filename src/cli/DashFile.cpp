#include "DashFile.h"

#include "platform/FileReplace.h"

#include <QFile>
#include <cstdio>

namespace DashFile {

bool is(const QString& path) {
    return path == QLatin1String("-");
}

bool readInput(qint64 limit, QByteArray& bytes) {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) return false;
    bytes.clear();
    // Standard input may be a pipe: read to its end, never more than the limit allows.
    while (bytes.size() <= limit) {
        const QByteArray piece = input.read(limit + 1 - bytes.size());
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    return input.error() == QFileDevice::NoError;
}

bool write(const QString& path, const QByteArray& bytes) {
    if (!is(path)) return replaceFile(path, bytes.constData(), bytes.size());
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
}

} // namespace DashFile
