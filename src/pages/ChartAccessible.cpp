// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartAccessible.h"

#include <QAccessibleEvent>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char chartProperty[] = "velaChart";

// Qt asks the installed factories in turn, so a null answer hands every unmarked object on to the
// others. The widget check comes first and makes the cast below valid.
QAccessibleInterface* chartFactory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType() || !object->property(chartProperty).toBool())
        return nullptr;
    return new ChartAccessible(static_cast<QWidget*>(object));
}

} // namespace

ChartAccessible::ChartAccessible(QWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

void ChartAccessible::mark(QWidget* chart) {
    // The static's initialiser runs on the first call only, however many charts are marked.
    static const bool installed = [] {
        QAccessible::installFactory(chartFactory);
        return true;
    }();
    (void)installed;
    chart->setProperty(chartProperty, true);
}

void ChartAccessible::descriptionChanged(QWidget* chart) {
    // With no assistive client listening, no event is built.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(chart, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}
