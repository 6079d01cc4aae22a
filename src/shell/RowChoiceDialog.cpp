// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowChoiceDialog.h"

#include "texts/ToolTexts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Fills a flat table with the given rows and closes through accept or reject, by a double click or
// one of the two buttons. The caller reads chosenRow afterwards; its index counts in the order of
// the rows passed in, as sorting is not turned on.
RowChoiceDialog::RowChoiceDialog(QWidget* parent, const Edition& chosen, const QString& title,
                                 const QStringList& headings, const QList<QStringList>& rows)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RowChoiceDialog"));
    setWindowTitle(title);
    table_ = new QTreeWidget(this);
    table_->setObjectName(QStringLiteral("rows"));
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setAlternatingRowColors(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setHeaderLabels(headings);
    QList<QTreeWidgetItem*> items;
    for (const QStringList& row : rows)
        items << new QTreeWidgetItem(row);
    table_->addTopLevelItems(items);
    // Without rows there is no current item, and chosenRow gives -1.
    if (!items.isEmpty()) table_->setCurrentItem(items.constFirst());
    for (int column = 0; column < headings.size(); ++column)
        table_->resizeColumnToContents(column);
    connect(table_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* load =
        buttons->addButton(toolText(chosen, ToolText::answerLoad), QDialogButtonBox::AcceptRole);
    load->setDefault(true);
    buttons->addButton(toolText(chosen, ToolText::answerCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    const int wide = table_->header()->length() + 40;
    // Columns of 500 px together make the dialog 540 wide; 300 would make 340 and is raised to
    // 400.
    resize(qMax(wide, 400), table_->fontMetrics().height() * 18);
}

// The current row remains after a cancel too, so the dialog's result has to be looked at first.
int RowChoiceDialog::chosenRow() const {
    QTreeWidgetItem* item = table_->currentItem();
    return item ? table_->indexOfTopLevelItem(item) : -1;
}
