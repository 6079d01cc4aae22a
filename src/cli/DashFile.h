// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// "-" as a file argument, as scripts expect: standard input for a file that
// is read, standard output for a file that is written.
namespace DashFile {

bool is(const QString& path);
// Standard input to its end, or limit + 1 bytes when there are more (so
// that a caller sees that the input is too large); false when it could not
// be read.
bool readInput(qint64 limit, QByteArray& bytes);
// The bytes on standard output, or, for any other path, the file replaced
// only once all of them are on disk. False when they did not all get
// there; why then holds the system's reason.
bool write(const QString& path, const QByteArray& bytes, QString& why);
// The same for bytes that hold the unit's password: the file, new or not, is
// the user's alone (mode 0600) before the first byte reaches it.
bool writePrivate(const QString& path, const QByteArray& bytes, QString& why);

} // namespace DashFile
