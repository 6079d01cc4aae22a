// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// History text files, as the history page saves and loads them and the
// command line writes them: UTF-16LE without byte-order mark, lines ended by
// CR LF.
namespace HistoryFile {
QByteArray encode(const QString& viewText);
// Up to the first NUL character; an odd last byte is dropped.
QString decode(const QByteArray& bytes);
} // namespace HistoryFile
