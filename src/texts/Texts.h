#pragma once
#include "texts/Edition.h"

#include <QString>

// The numbered texts the program shows, in the edition of this run unless an
// edition is named. A number without an entry gives an empty text.
QString loadText(int number);
QString loadText(const Edition& chosen, int number);
bool hasText(int number);

// The user id the internet page starts with: the setting relay/userId, else
// text 203 of the edition of this run.
QString defaultUserId();
