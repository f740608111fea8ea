/*
 * Keeps each item's tick twice, as a bool in Qt::UserRole and as the item's icon, and ToggleItem
 * changes both together. A press on the closed box toggles the current item, while clicks in the
 * open list are caught in hidePopup.
 */
#include "widgets/CMultiComboBox.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QMouseEvent>

#include "widgets/CWidgetSkin.h"

CMultiComboBox::CMultiComboBox(QWidget* parent) : QComboBox(parent)
{
}

CMultiComboBox::~CMultiComboBox() = default;

QIcon CMultiComboBox::TickIcon(bool ticked) const
{
    return QIcon(CWidgetSkin::Picture(ticked ? QStringLiteral("/Dialog/Checked.png")
                                             : QStringLiteral("/Dialog/Unchecked.png")));
}

void CMultiComboBox::AddCheckItem(const QString& text, bool ticked)
{
    // The third argument is stored under Qt::UserRole, the role IsTicked reads.
    addItem(TickIcon(ticked), text, ticked);
}

bool CMultiComboBox::IsTicked(int index) const
{
    return itemData(index, Qt::UserRole).toBool();
}

void CMultiComboBox::ToggleItem(int index)
{
    const bool ticked = !IsTicked(index);
    setItemData(index, ticked, Qt::UserRole);
    setItemIcon(index, TickIcon(ticked));
}

void CMultiComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->pos().x() <= iconSize().width()) {
        ToggleItem(currentIndex());
        return;
    }
    QComboBox::mousePressEvent(event);
}

void CMultiComboBox::hidePopup()
{
    const int x = mapFromGlobal(QCursor::pos()).x();
    if (x >= 0 && x <= iconSize().width() && view()->currentIndex().isValid()) {
        ToggleItem(view()->currentIndex().row());
        // Leaving without the base call keeps the list open, so several items can be ticked in a
        // row.
        return;
    }
    QComboBox::hidePopup();
}
