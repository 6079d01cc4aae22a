// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Folders and files that hold personal data (numbers, history, traces,
// backups, the unit registry) are the user's alone: folders 0700, files 0600,
// whatever the umask says.

// Creates the folder and the folders above it that are missing, each with
// mode 0700. With ours, the folder is the program's own and gets 0700 even
// when it was there before (made by hand or by an earlier version); a folder
// the user chose keeps its mode. False when it is not there afterwards.
bool makePrivateFolder(const QString& path, bool ours);

// Creates an empty file of mode 0600 when there is none; an existing file is
// given mode 0600 and keeps its contents. False when neither worked.
bool makePrivateFile(const QString& path);

// A file just saved where the user picked: mode 0600 when it lies in folder
// (one of ours, where the save dialog opens), as it is; elsewhere it keeps
// the mode the user's umask gave it. False only when the change failed.
bool keepPrivateIn(const QString& path, const QString& folder);
