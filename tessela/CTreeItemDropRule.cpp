/*
 * Decides from a drag's tag, item pointer and source object whether a cell takes the item, and
 * returns the item or null. The checks build on each other: the tree is known before its current
 * item is compared, and the item's data is read after that.
 */
#include "CTreeItemDropRule.h"

#include "widgets/CDeviceTreeWidget.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

QTreeWidgetItem* CTreeItemDropRule::Qualifying(const QString& tag, void* item, const QObject* source, bool tourCell)
{
    if (tag != "0" && tag != "2")
        return nullptr;
    const QTreeWidget* tree = qobject_cast<const QTreeWidget*>(source);
    if (!tree || !item || tree->currentItem() != item)
        return nullptr;
    // Taken from the tree itself; the pointer from the payload is compared but not dereferenced.
    QTreeWidgetItem* dragged = tree->currentItem();
    int kind = 0;
    int subKind = 0;
    if (tourCell && tag == "2") {
        kind = dragged->data(0, CDeviceTreeWidget::kKindRole).toInt();
    } else if (tag == "0") {
        // By class name, as the client's own copy of the tree class counts too.
        if (!tree->inherits("CDeviceTreeWidget"))
            return nullptr;
        const CDeviceTreeWidget* organisation = static_cast<const CDeviceTreeWidget*>(tree);
        if (organisation->m_strDragTag != "0")
            return nullptr;
        if (dragged->data(0, CDeviceTreeWidget::kRecordRole).toLongLong() == 0)
            return nullptr;
        kind = CDeviceTreeWidget::ItemLevel(dragged);
        subKind = dragged->data(0, CDeviceTreeWidget::kIconKindRole).toInt();
    } else {
        // Tag "2" on a cell that is not a tour cell ends here.
        return nullptr;
    }
    // For tag "2" subKind is still 0, so the channel kind alone decides.
    return kind == kChannelKind || subKind == kCameraIconKind ? dragged : nullptr;
}
