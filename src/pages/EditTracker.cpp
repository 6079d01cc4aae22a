// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditTracker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

// The page owns the tracker and the controls it watches, so both live as
// long as the page; these signals come only from the user's own input.
void EditTracker::watch(QLineEdit* field) {
    QObject::connect(field, &QLineEdit::textEdited, field, [this] { markModified(); });
}

void EditTracker::watch(QAbstractButton* box) {
    QObject::connect(box, &QAbstractButton::clicked, box, [this] { markModified(); });
}

void EditTracker::watch(QComboBox* list) {
    QObject::connect(list, &QComboBox::activated, list, [this] { markModified(); });
}
