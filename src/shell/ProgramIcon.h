// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QIcon>

// The program's icon, one picture at each size the window system may ask for
// (16 to 256 px), rendered from velaconf.svg and built into the program.
QIcon programIcon();
