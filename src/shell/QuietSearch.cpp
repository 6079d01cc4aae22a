// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuietSearch.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

namespace {
// The controls held silent now, over all windows; the handler that was there.
QList<const QObject*> silenced;
QAccessible::UpdateHandler previous = nullptr;
// The update handler is one for the whole process, so the first instance installs the filter and
// the last one puts the earlier handler back.
int instances = 0;
} // namespace

QuietSearch::QuietSearch(QWidget* status, QComboBox* list, QList<QWidget*> others)
    : status_(status), list_(list) {
    // The list's popup view is a widget of its own and sends events under its own object, so it is
    // held as well.
    held_ << status << list << list->view();
    for (QWidget* other : others)
        held_ << other;
    if (instances++ == 0) previous = QAccessible::installUpdateHandler(&QuietSearch::filter);
}

QuietSearch::~QuietSearch() {
    // Takes this instance's widgets out of silenced, which outlives it.
    follow(false);
    if (--instances == 0) {
        QAccessible::installUpdateHandler(previous);
        previous = nullptr;
    }
}

bool QuietSearch::silences(const QObject* source) {
    return silenced.contains(source);
}

// Events of the silenced controls go nowhere; the others on as before.
void QuietSearch::filter(QAccessibleEvent* event) {
    if (silences(event->object())) return;
    if (previous) {
        previous(event);
        return;
    }
    // The bridge's own way: without a handler in between.
    QAccessible::installUpdateHandler(nullptr);
    // With the filter still installed this call would come straight back into it, without end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&QuietSearch::filter);
}

void QuietSearch::follow(bool searching) {
    // Comes every tick, so only a change goes on: a second true would append each widget twice,
    // and removeOne takes out just one entry.
    if (searching == searching_) return;
    searching_ = searching;
    for (const QPointer<QWidget>& widget : std::as_const(held_)) {
        if (!widget) continue;
        if (searching)
            silenced.append(widget.data());
        else
            silenced.removeOne(widget.data());
    }
    // Only after the removal above, or the filter would swallow these events too.
    if (!searching) announce();
}

void QuietSearch::announce() {
    if (!QAccessible::isActive()) return;
    if (auto* field = qobject_cast<QLineEdit*>(status_.data())) {
        QAccessibleTextUpdateEvent text(field, 0, QString(), field->text());
        QAccessible::updateAccessibility(&text);
    }
    if (list_) {
        QAccessibleValueChangeEvent current(list_.data(), list_->currentText());
        QAccessible::updateAccessibility(&current);
    }
}
