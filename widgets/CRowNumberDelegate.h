#pragma once
// Draws each row's number (1 for the top row) as the text of its cell, as the view paints it: no item
// text is rewritten when rows come and go, so a long list pays nothing for its numbers.

#include <QStyledItemDelegate>

class CRowNumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
