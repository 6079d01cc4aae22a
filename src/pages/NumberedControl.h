// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ControlText.h"
#include "texts/Texts.h"

#include <QString>
#include <QWidget>
#include <span>

// A control of a page, found by its number: the number is its objectName.
template <class Widget> Widget* numbered(int control, QWidget* parent) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::number(control));
    return widget;
}

// A control whose caption is the same in both editions.
template <class Widget> Widget* numbered(int control, const QString& caption, QWidget* parent) {
    auto* widget = new Widget(caption, parent);
    widget->setObjectName(QString::number(control));
    return widget;
}

// The text a control of a page carries, from the edition's text table.
struct Caption {
    int control;
    int text;
};

inline void setCaptions(QWidget* page, const Edition& edition, std::span<const Caption> captions) {
    for (const Caption& caption : captions)
        setControlText(page, edition, caption.control, caption.text);
}

// The name a screen reader says for a control of the page whose caption (or
// lack of one) does not say what it is; a control the edition lacks is skipped.
inline void setSpokenName(QWidget* page, int control, const QString& name) {
    if (auto* widget = page->findChild<QWidget*>(QString::number(control)))
        widget->setAccessibleName(name);
}
