// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputFiles.h"

#include "DashFile.h"
#include "texts/ToolTexts.h"

#include "device/HistoryFormat.h"
#include "device/MemoryImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The two editions play different parts: chosen says which edition is named, words in which
// language. A Czech edition under English words gives the English name for it.
QString editionName(const Edition& chosen, const Edition& words) {
    return toolText(words, chosen.language == Edition::Language::czech
                               ? ToolText::cliEditionCzech
                               : ToolText::cliEditionEnglish);
}
} // namespace

namespace InputFiles {

// Both ways in, standard input and a named file, end in the same two errors: wrong size, which
// names the edition and the size it wants, or unreadable, with the system's reason. The image may
// be used only after an empty return.
QString readSettingsFile(const QString& path, SettingsImage& image, const Edition& chosen,
                         const Edition& words) {
    if (DashFile::is(path)) {
        QByteArray bytes;
        // Without an argument qt_error_string() words the current errno, so the reason shown is
        // the one the failed read left behind.
        if (!DashFile::readInput(static_cast<qint64>(image.size()), bytes))
            return toolText(words, ToolText::cliCannotRead).arg(path, qt_error_string());
        if (image.take(bytes)) return {};
        return toolText(words, ToolText::cliSettingsFileSize)
            .arg(path)
            .arg(bytes.size())
            .arg(editionName(chosen, words))
            .arg(SettingsImage::sizeFor(chosen));
    }
    // A named file goes through the image's own reader, which tells a wrong size from a failed
    // read; the size for the message is then looked up on disk.
    switch (image.readFile(path)) {
    case SettingsImage::ReadResult::read:
        return {};
    case SettingsImage::ReadResult::wrongSize:
        return toolText(words, ToolText::cliSettingsFileSize)
            .arg(path)
            .arg(QFileInfo(path).size())
            .arg(editionName(chosen, words))
            .arg(SettingsImage::sizeFor(chosen));
    case SettingsImage::ReadResult::unreadable:
        break;
    }
    // The result says only that reading failed, not why, so the file is opened once more just to
    // get the reason from errorString().
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return toolText(words, ToolText::cliCannotRead).arg(path, file.errorString());
}

// The bytes are filled before their size is judged, so after an error they may hold a short or
// overlong read; use them only after an empty return.
QString readMemoryImage(const QString& path, const Edition& words, QByteArray& bytes) {
    if (DashFile::is(path)) {
        if (!DashFile::readInput(MemoryImage::size, bytes))
            return toolText(words, ToolText::cliCannotRead).arg(path, qt_error_string());
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return toolText(words, ToolText::cliCannotRead).arg(path, file.errorString());
        // One byte more than an image: a longer file shows as such.
        bytes = file.read(qint64{MemoryImage::size} + 1);
        // A short read alone does not show a failure, so the error state is asked too; otherwise a
        // read error would be reported as a wrong size.
        if (file.error() != QFileDevice::NoError)
            return toolText(words, ToolText::cliCannotRead).arg(path, file.errorString());
    }
    if (bytes.size() == qsizetype{MemoryImage::size}) return {};
    // Reading stops one byte past the image, so the true size of a longer file is not known: 65535
    // bytes are reported as 65535, but 65537 or more as >65536.
    return toolText(words, ToolText::cliImageSize)
        .arg(path)
        .arg(bytes.size() > qsizetype{MemoryImage::size}
                 ? QStringLiteral(">%1").arg(MemoryImage::size)
                 : QString::number(bytes.size()))
        .arg(MemoryImage::size);
}

// The rows are replaced only when the whole file is good; on an error the caller's list stays as
// it was, so a partly read list never gets out.
QString readNumbersCsv(const QString& path, const Edition& words,
                       std::vector<NumberListCsv::Row>& rows, CsvEncoding::Encoding encoding) {
    NumberListCsv::Reading reading;
    if (DashFile::is(path)) {
        QByteArray bytes;
        if (!DashFile::readInput(NumberListCsv::maxFileSize, bytes))
            return toolText(words, ToolText::cliCannotRead).arg(path, qt_error_string());
        // Refused before parsing. The test can only fire if readInput hands back more than the
        // limit it was given; the message states the limit in KiB.
        if (bytes.size() > NumberListCsv::maxFileSize)
            return QStringLiteral("%1: %2").arg(
                path,
                toolText(words, ToolText::csvTooLarge).arg(NumberListCsv::maxFileSize / 1024));
        reading = NumberListCsv::read(bytes, words, encoding);
    } else {
        reading = NumberListCsv::readFile(path, words, encoding);
    }
    if (reading.ok()) {
        rows = std::move(reading.rows);
        return {};
    }
    // Relies on a failed reading listing at least one problem, since front() of an empty list is
    // undefined.
    const NumberListCsv::Problem& first = reading.problems.front();
    QString text =
        first.line > 0
            ? QStringLiteral("%1:%2: %3").arg(path, QString::number(first.line), first.reason)
            : QStringLiteral("%1: %2").arg(path, first.reason);
    // The first problem is already in the text, so it is taken off: 5 listed and 3 unlisted
    // problems give 5 - 1 + 3 = 7 more.
    const int more = static_cast<int>(reading.problems.size()) - 1 + reading.unlistedProblems;
    if (more > 0) text += toolText(words, ToolText::cliMoreBadRows).arg(more);
    return text;
}

// The checks run from cheap to costly, and each relies on the one before: not a folder itself,
// parent folder there, file can be made in it, room for size bytes. Standard output needs none of
// them.
QString checkOutputFolder(const QString& path, qint64 size, const Edition& words) {
    if (DashFile::is(path)) return {};
    const QFileInfo file(path);
    if (file.isDir()) return toolText(words, ToolText::cliIsFolder).arg(path);
    const QDir folder = file.absoluteDir();
    if (!folder.exists()) return toolText(words, ToolText::cliNoFolder).arg(path, folder.path());
    // The file is written beside its place, then renamed: what the write
    // needs is a new file in the folder, of the file's size.
    QByteArray probe = QFile::encodeName(folder.filePath(QStringLiteral(".velaconf-probe-XXXXXX")));
    // mkstemp() writes the name it picked over the X's in this buffer, which must therefore be
    // writable; the unlink() below removes the file by that same name.
    const int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0)
        return toolText(words, ToolText::cliFolderNotWritable)
            .arg(path, folder.path(), QString::fromLocal8Bit(std::strerror(errno)));
    // posix_fallocate() returns the error number and does not set errno, so room itself goes to
    // strerror() below. It rejects a length of 0, hence the test. The probe is closed and removed
    // before the result is judged, so no outcome leaves it behind.
    const int room = size > 0 ? ::posix_fallocate(descriptor, 0, size) : 0;
    ::close(descriptor);
    ::unlink(probe.constData());
    // A file system that cannot reserve room says so; the write itself then tells.
    if (room != 0 && room != EOPNOTSUPP && room != EINVAL)
        return toolText(words, ToolText::cliNoRoom)
            .arg(path)
            .arg(size)
            .arg(folder.path(), QString::fromLocal8Bit(std::strerror(room)));
    return {};
}

// An estimate for the room check of checkOutputFolder, made before the data is known, so it has to
// err on the large side.
qint64 outputSize(Command command, const Edition& chosen) {
    switch (command) {
    case Command::backup:
        return static_cast<qint64>(SettingsImage::sizeFor(chosen));
    case Command::numbersExport:
        // Every slot's row: slot, a 15-digit number and eight flags.
        return static_cast<qint64>(NumberListBlock::slotCount) * 48;
    case Command::imageRead:
        return static_cast<qint64>(MemoryImage::size);
    // 160 bytes are 80 UTF-16 code units for each record.
    case Command::history:
        // Every record's line, UTF-16.
        return static_cast<qint64>(HistoryBlock::recordCount) * 160;
    // With 0, checkOutputFolder still makes its probe file but reserves no room.
    default:
        return 0;
    }
}

} // namespace InputFiles
