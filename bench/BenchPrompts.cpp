// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchPrompts.h"

// Stores the text before emitting, so a slot finds it in messages.
void BenchPrompts::message(const QString& text) {
    messages << text;
    emit messageShown(text);
}
