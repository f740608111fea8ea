/*
 * The number replaces whatever text the base class filled in; HasDisplay makes textless cells draw
 * it too.
 */
#include "widgets/CRowNumberDelegate.h"

void CRowNumberDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = QString::number(index.row() + 1);
    option->features |= QStyleOptionViewItem::HasDisplay;
}
