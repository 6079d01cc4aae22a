#include "InputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString editionName(const Edition& chosen) {
    return chosen.language == Edition::Language::czech ? QStringLiteral("Czech")
                                                       : QStringLiteral("English");
}
} // namespace

namespace InputFiles {

QString readSettingsFile(const QString& path, SettingsImage& image, const Edition& chosen) {
    switch (image.readFile(path)) {
    case SettingsImage::ReadResult::read:
        return {};
    case SettingsImage::ReadResult::wrongSize:
        return QStringLiteral("%1: %2 bytes, but a settings file of the %3 edition has %4")
            .arg(path)
            .arg(QFileInfo(path).size())
            .arg(editionName(chosen))
            .arg(SettingsImage::sizeFor(chosen));
    case SettingsImage::ReadResult::unreadable:
        break;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString());
}

QString readNumbersCsv(const QString& path, const Edition& words,
                       std::vector<NumberListCsv::Row>& rows) {
    NumberListCsv::Reading reading = NumberListCsv::readFile(path, words);
    if (reading.ok()) {
        rows = std::move(reading.rows);
        return {};
    }
    const NumberListCsv::Problem& first = reading.problems.front();
    QString text =
        first.line > 0
            ? QStringLiteral("%1:%2: %3").arg(path, QString::number(first.line), first.reason)
            : QStringLiteral("%1: %2").arg(path, first.reason);
    const int more = static_cast<int>(reading.problems.size()) - 1 + reading.unlistedProblems;
    if (more > 0) text += QStringLiteral(" (and %1 more bad rows)").arg(more);
    return text;
}

QString checkOutputFolder(const QString& path) {
    const QFileInfo file(path);
    if (file.isDir()) return QStringLiteral("%1: is a folder").arg(path);
    const QDir folder = file.absoluteDir();
    if (!folder.exists())
        return QStringLiteral("%1: the folder %2 does not exist").arg(path, folder.path());
    return {};
}

} // namespace InputFiles
