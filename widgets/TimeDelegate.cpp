/*
 * Gives a table cell a line edit whose validator lets typing end at whole seconds in range, and
 * writes the text back to the model on commit.
 */
#include "widgets/TimeDelegate.h"

#include <QLineEdit>
#include <QRegExpValidator>

const char* const TimeDelegate::kPattern =
    "^([5-9]|[1-9][0-9]{1,3}|[1-3][0-9]{4}|4[0-2][0-9]{3}|430[0-9]{2}|431[0-9]{2}|43200)$";

TimeDelegate::TimeDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

QWidget* TimeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    // The edit owns the validator, so both are deleted together.
    edit->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kPattern)), edit));
    return edit;
}

void TimeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void TimeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // toInt gives 0 for empty text, so an emptied editor stores 5; otherwise the typed string is
    // stored, not a number.
    model->setData(index, text.toInt() < kMinSeconds ? QString::number(kMinSeconds) : text, Qt::EditRole);
}

void TimeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
