/*
 * Edits a cell through a two-entry combo box: the view has createEditor build it, setEditorData
 * select the entry matching the cell, and setModelData write the choice back as text and number.
 */
#include "widgets/CmbStreamDelegate.h"

#include "app/CInitLanguage.h"
#include "widgets/ComboEditor.h"

CmbStreamDelegate::CmbStreamDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

QWidget* CmbStreamDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    QComboBox* combo = ComboEditor::Create(parent);
    ComboEditor::AddEntry(combo, CInitLanguage::GetInstance()->GetString("EventCfg.Main Stream"), 1);
    ComboEditor::AddEntry(combo, CInitLanguage::GetInstance()->GetString("EventCfg.Sub Stream"), 2);
    return combo;
}

void CmbStreamDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    ComboEditor::SelectCellText(static_cast<QComboBox*>(editor), index);
}

void CmbStreamDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // The text is what setEditorData looks up on the next edit, so both roles are written
    // together; choosing the second entry stores its label and the number 2.
    model->setData(index, combo->currentText(), Qt::EditRole);
    model->setData(index, combo->currentData(), Qt::UserRole);
}

void CmbStreamDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
