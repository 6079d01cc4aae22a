// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
struct Edition;

// Writes text textNumber of the edition as the caption of the child of window
// whose objectName is controlNumber ("1025"): labels, buttons, group boxes
// and edit boxes. A number without an entry clears the caption. False when
// window has no such control that takes a caption.
bool setControlText(QWidget* window, const Edition& edition, int controlNumber, int textNumber);
