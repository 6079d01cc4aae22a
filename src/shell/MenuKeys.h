// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QMenuBar;
class QWidget;
struct Edition;

// An access key for every command of the window's menus, none repeated
// within its menu, on a letter at the start of a word where one is free;
// and the shortcuts of the common commands (Ctrl+B back up, Ctrl+O restore,
// Ctrl+E export, Ctrl+I import, F5 compare, F1 this list). Alt and a letter
// stay the buttons' and the menus', as they were. Call once the menus are
// complete.
void applyMenuKeys(QMenuBar& bar);

// The keys that work in the window, one per line: the menus' shortcuts,
// the window's own buttons, and the buttons of each page of the sheet,
// under the page's name.
QString keyList(QWidget& window, const QMenuBar& bar, const Edition& chosen);
