/*
 * Checks first, then detaches, then attaches, so a refused move leaves the tree untouched.
 */
#include "widgets/CTreeItemMove.h"

#include <QTreeWidget>

bool CTreeItemMove::MoveUnder(QTreeWidget* tree, QTreeWidgetItem* item, QTreeWidgetItem* target)
{
    if (!item || !target)
        return false;
    // Climbs from the target to its top level; meeting the item on the way means the target is the
    // item or lies below it.
    for (QTreeWidgetItem* up = target; up; up = up->parent())
        if (up == item)
            return false;
    if (item->parent())
        item->parent()->removeChild(item);
    else
        TakeTopLevel(tree, item);
    // addChild ignores an item that still has a parent or a tree, hence the detaching above.
    target->addChild(item);
    return true;
}

void CTreeItemMove::TakeTopLevel(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const int index = tree ? tree->indexOfTopLevelItem(item) : -1;
    if (index >= 0)
        tree->takeTopLevelItem(index);
}
