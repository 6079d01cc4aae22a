// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QString>
#include <gtest/gtest.h>

// The entries of a list view (the number list 1027) as the tests read and
// change them: through the view's model, as the view shows them.

inline int entryCount(const QAbstractItemView* list) {
    return list->model()->rowCount();
}

inline QString entryText(const QAbstractItemView* list, int row) {
    return list->model()->index(row, 0).data().toString();
}

// Replaces the entry's text without a command of the page, as a test sets
// up what the list shows.
inline void setEntryText(QAbstractItemView* list, int row, const QString& text) {
    EXPECT_TRUE(list->model()->setData(list->model()->index(row, 0), text)) << "entry " << row;
}

// Makes the entry the current and selected one, as the user's choice does.
inline void selectEntry(QAbstractItemView* list, int row) {
    list->setCurrentIndex(list->model()->index(row, 0));
}

inline int selectedEntry(const QAbstractItemView* list) {
    return list->currentIndex().row();
}
