#pragma once
// Moves of organisation-tree items shared by the trees of the pages: an item goes below another, never
// below itself or one of its own descendants (the items would form a loop).

class QTreeWidget;
class QTreeWidgetItem;

class CTreeItemMove {
public:
    // Takes `item` from its parent, or from the top level of `tree`, and adds it under `target`; false,
    // with nothing moved, when either is missing or `target` lies within `item`.
    static bool MoveUnder(QTreeWidget* tree, QTreeWidgetItem* item, QTreeWidgetItem* target);
    // Takes `item` out of the top level of `tree` when it stands there.
    static void TakeTopLevel(QTreeWidget* tree, QTreeWidgetItem* item);
};
