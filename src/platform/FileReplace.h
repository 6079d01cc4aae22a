// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Replaces the file at path with size bytes: they are written beside it and
// put in its place only once all of them are on disk, so a failed save keeps
// the earlier file. False when the save failed; why then holds the system's
// reason, when asked for.
bool replaceFile(const QString& path, const char* bytes, qint64 size, QString* why = nullptr);
