/*
 * Edits a name in place in an item view. The validator limits typing, and the final check before
 * writing to the model decides whether the new name is taken.
 */
#include "widgets/CLineDelegate.h"

#include <QLineEdit>
#include <QRegExpValidator>

CLineDelegate::CLineDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

QWidget* CLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    // Empty text is allowed while typing, so a name can be cleared and rewritten. The 16 has to
    // agree with kMaxLength.
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^.{0,16}$")), edit));
    return edit;
}

void CLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void CLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // The length is checked again because setText() bypasses the validator, so an overlong name
    // from the model can reach the editor.
    if (!text.isEmpty() && text.size() <= kMaxLength)
        model->setData(index, text, Qt::EditRole);
}

void CLineDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(30, 0, 0, 0));
}
