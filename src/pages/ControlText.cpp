// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlText.h"

#include "texts/Texts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

bool setControlText(QWidget* window, const Edition& edition, int controlNumber, int textNumber) {
    if (window == nullptr) return false;
    // The search covers the whole tree below window and gives null when no child has that name;
    // the casts below then fail and the call ends in false.
    QWidget* control = window->findChild<QWidget*>(QString::number(controlNumber));
    const QString text = loadText(edition, textNumber);
    // QLabel, QAbstractButton, QGroupBox and QLineEdit do not derive from one another, so the
    // order of the casts is free.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else {
        return false;
    }
    return true;
}
