#include "widgets/ComboEditor.h"

#include <QPixmap>

namespace ComboEditor {

QComboBox* Create(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setIconSize(QSize(1, 24));
    return combo;
}

void AddEntry(QComboBox* combo, const QString& text, const QVariant& data)
{
    // A transparent 1 x 24 icon gives every popup row its height.
    QPixmap spacer(1, 24);
    spacer.fill(Qt::transparent);
    combo->addItem(QIcon(spacer), text, data);
}

void SelectCellText(QComboBox* combo, const QModelIndex& index)
{
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString(), Qt::MatchExactly));
}

}  // namespace ComboEditor
