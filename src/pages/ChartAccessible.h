// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAccessibleWidget>

// The pictures of the pages (week chart, history timeline, signal meter) are
// charts to a screen reader: their name and a description of what they show
// come from the widget's accessible name and description.
class ChartAccessible : public QAccessibleWidget {
  public:
    explicit ChartAccessible(QWidget* chart);
    QAccessible::Role role() const override { return QAccessible::Chart; }

    // Makes a widget a chart to screen readers (installs the factory once).
    static void mark(QWidget* chart);
    // Tells screen readers the description changed.
    static void descriptionChanged(QWidget* chart);
};
