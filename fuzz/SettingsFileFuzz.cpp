// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-file reader of both editions: the file's bytes taken into the
// four blocks, from memory and from a file on disk.
//
// Input: a settings file as it stands on disk. Besides the input as it is,
// each edition also reads the input repeated or cut to its exact size.
//
// Checked: a file is taken exactly when it has the edition's size; a file
// of another size is refused and leaves every block as it was; a taken file
// gives its bytes back. readFile agrees, reading a file on disk.
#include "FuzzCheck.h"
#include "device/SettingsImage.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// One folder for the run; each input is written to the same file in it.
const QString& filePath() {
    static const QTemporaryDir folder;
    static const QString path = folder.path() + QStringLiteral("/settings.cfg");
    return path;
}

bool writeFile(const QByteArray& content) {
    QFile file(filePath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

// An image whose blocks hold something other than zeros, so that a refused
// file that changed them would show.
SettingsImage markedImage(const Edition& edition) {
    SettingsImage image(edition);
    const QByteArray marks(static_cast<qsizetype>(image.size()), '\x5A');
    fuzzCheck(image.take(marks), "an image of the edition's size is taken");
    return image;
}

void checkTake(const Edition& edition, const QByteArray& file) {
    SettingsImage image = markedImage(edition);
    const QByteArray before = image.bytes();
    const bool exact = static_cast<std::size_t>(file.size()) == SettingsImage::sizeFor(edition);
    fuzzCheck(image.take(file) == exact, "a file taken exactly when it has the edition's size");
    fuzzCheck(image.bytes() == (exact ? file : before),
              "a taken file gives its bytes back, a refused one changes nothing");
}

void checkReadFile(const Edition& edition, const QByteArray& file) {
    fuzzCheck(writeFile(file), "the input written to a file");
    SettingsImage image = markedImage(edition);
    const QByteArray before = image.bytes();
    const bool exact = static_cast<std::size_t>(file.size()) == SettingsImage::sizeFor(edition);
    const SettingsImage::ReadResult result = image.readFile(filePath());
    fuzzCheck(result ==
                  (exact ? SettingsImage::ReadResult::read : SettingsImage::ReadResult::wrongSize),
              "a file on disk read exactly when it has the edition's size");
    fuzzCheck(image.bytes() == (exact ? file : before),
              "a read file gives its bytes back, a refused one changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const Edition* edition : {&Edition::czech(), &Edition::english()}) {
        const std::vector<uint8_t> fitted = tiled(data, size, SettingsImage::sizeFor(*edition));
        const QByteArray exact(reinterpret_cast<const char*>(fitted.data()),
                               static_cast<qsizetype>(fitted.size()));
        checkTake(*edition, file);
        checkTake(*edition, exact);
        checkReadFile(*edition, file);
    }
    // Reading a file of the exact size from disk costs more; one edition, by
    // the parity of the input's size, suffices.
    const Edition& nearer = size % 2 ? Edition::english() : Edition::czech();
    const std::vector<uint8_t> fitted = tiled(data, size, SettingsImage::sizeFor(nearer));
    checkReadFile(nearer, QByteArray(reinterpret_cast<const char*>(fitted.data()),
                                     static_cast<qsizetype>(fitted.size())));
    return 0;
}
