/*
 * Edits a cell through a combo box of preset numbers; the view has it created, then filled from
 * the cell and finally written back, with the entry's text as the only link between cell and
 * entry.
 */
#include "widgets/ComboboxDelegate.h"

#include "app/CInitLanguage.h"
#include "widgets/ComboEditor.h"

ComboboxDelegate::ComboboxDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

QWidget* ComboboxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    QComboBox* combo = ComboEditor::Create(parent);
    // With this extra row in front, preset 5 sits at index 5, without it at index 4, so the cell
    // is matched by text and not by row.
    if (m_bAddNone)
        ComboEditor::AddEntry(combo, CInitLanguage::GetInstance()->GetString("EventCfg.None"));
    for (int preset = 1; preset <= kPresetCount; ++preset)
        ComboEditor::AddEntry(combo, QString::number(preset));
    return combo;
}

void ComboboxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    ComboEditor::SelectCellText(static_cast<QComboBox*>(editor), index);
}

void ComboboxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

void ComboboxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
