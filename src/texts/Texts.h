#pragma once
#include "texts/Edition.h"

#include <QString>

class QWidget;

// The numbered texts the program shows, in the edition of this run unless an
// edition is named. A number without an entry gives an empty text.
QString loadText(int number);
QString loadText(const Edition& chosen, int number);
bool hasText(int number);

// Writes text textNumber as the caption of the child of window whose
// objectName is controlNumber ("1025"): labels, buttons, group boxes and edit
// boxes. A number without an entry clears the caption. False when window has
// no such control that takes a caption.
bool setControlText(QWidget* window, int controlNumber, int textNumber);

// The user id the internet page starts with: the setting relay/userId, else
// text 203 of the edition of this run.
QString defaultUserId();
