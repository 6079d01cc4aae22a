// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
struct Edition;

// Access keys (Alt and a letter) on the buttons a technician presses most:
// read and save on each page, and the settings-file buttons of the window.
// The captions keep their texts; only the marker '&' goes in front of the
// chosen letter. Within a page, together with the window's own buttons, no
// two keys share a letter, in either edition. Call once the pages and the
// window have their captions.
void applyAccessKeys(QWidget& window, const Edition& edition);

// Where the marker '&' goes for letter in caption: the letter where it
// starts a word, else its first place; -1 where the caption lacks it.
qsizetype accessKeyPosition(const QString& caption, QChar letter);
