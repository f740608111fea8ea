#pragma once
// The combo box the combo delegates edit with: 24-pixel popup rows, entries found by exact text.

#include <QComboBox>
#include <QModelIndex>
#include <QVariant>

namespace ComboEditor {

QComboBox* Create(QWidget* parent);
void AddEntry(QComboBox* combo, const QString& text, const QVariant& data = QVariant());
// Selects the entry whose text equals the cell's edit text; none when no entry does.
void SelectCellText(QComboBox* combo, const QModelIndex& index);

}  // namespace ComboEditor
