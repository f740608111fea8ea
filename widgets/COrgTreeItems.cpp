/*
 * Stateless helpers that find and move tree items by the id and kind stored on the items
 * themselves. The device operations first read the store record to learn the device's group, then
 * find that group's item, then the device among its direct children. An item that stands under a
 * group other than the recorded one is therefore not found.
 */
#include "widgets/COrgTreeItems.h"

#include <QTreeWidget>

#include <cstring>
#include <vector>

#include "store/COrgDataStore.h"
#include "widgets/CWidgetSkin.h"

void COrgTreeItems::Releaser::operator()(DEVICE_INFO* device) const
{
    // Gives back the reference taken by FetchDevice; unique_ptr skips this call when the pointer
    // is null.
    device->Release();
}

COrgTreeItems::DeviceRef COrgTreeItems::FetchDevice(long devId)
{
    return DeviceRef(COrgDataStore::GetInstance()->GetDeviceInfo(static_cast<int>(devId)));
}

QString COrgTreeItems::FixedText(const char* text, size_t size)
{
    // strnlen stops at the array size, so a text that fills its array without a terminator is not
    // read past the end.
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, size)));
}

QString COrgTreeItems::DeviceText(const DEVICE_INFO& device)
{
    const QString name = FixedText(device.DevName, sizeof(device.DevName));
    return name.isEmpty() ? FixedText(device.Adress, sizeof(device.Adress)) : name;
}

bool COrgTreeItems::IsCameraType(int devType)
{
    return devType == 2 || devType == 3 || devType == 9;
}

void COrgTreeItems::SetIcon(QTreeWidgetItem* item, int kind, int state)
{
    // Without an icon for this kind and state the item keeps the one it has.
    if (const QIcon* icon = CWidgetSkin::TreeIcon(kind, state))
        item->setIcon(0, *icon);
}

int COrgTreeItems::Kind(const QTreeWidgetItem* item)
{
    return item->data(0, kKindRole).toInt();
}

QTreeWidgetItem* COrgTreeItems::FindGroupItem(QTreeWidgetItem* start, long orgId)
{
    if (!start)
        return nullptr;
    // An explicit stack replaces recursion; the start item is compared by id whatever its kind.
    std::vector<QTreeWidgetItem*> pending{start};
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        if (item->data(0, kIdRole).toLongLong() == orgId)
            return item;
        // Pushed last to first, so the first child is popped first: with groups A and B, A and all
        // groups below it are searched before B.
        for (int i = item->childCount() - 1; i >= 0; --i)
            if (Kind(item->child(i)) == kGroup)
                pending.push_back(item->child(i));
    }
    return nullptr;
}

QTreeWidgetItem* COrgTreeItems::DeviceItemUnder(QTreeWidgetItem* groupItem, long devId)
{
    if (!groupItem)
        return nullptr;
    for (int i = 0; i < groupItem->childCount(); ++i) {
        QTreeWidgetItem* child = groupItem->child(i);
        // The kind is compared as well, because a subgroup among the children could carry the same
        // number as a device.
        if (Kind(child) == kDevice && child->data(0, kIdRole).toLongLong() == devId)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem* COrgTreeItems::UpdateDeviceText(QTreeWidgetItem* root, long devId)
{
    DeviceRef device = FetchDevice(devId);
    if (!device)
        return nullptr;
    QTreeWidgetItem* item = DeviceItemUnder(FindGroupItem(root, device->OrgID), devId);
    if (!item)
        return nullptr;
    const QString text = DeviceText(*device);
    if (text != item->text(0)) {
        item->setText(0, text);
        item->setToolTip(0, text);
    }
    return item;
}

void COrgTreeItems::MoveDevice(QTreeWidgetItem* root, long devId, long orgId)
{
    // The store still holds the old group: the main window tells before it records the move.
    DeviceRef device = FetchDevice(devId);
    if (!device)
        return;
    QTreeWidgetItem* item = DeviceItemUnder(FindGroupItem(root, device->OrgID), devId);
    QTreeWidgetItem* target = FindGroupItem(root, orgId);
    // Both ends are checked before anything is detached, since a removed item without a target
    // would belong to no tree.
    if (!item || !target)
        return;
    // removeChild detaches without deleting, so the channel items travel along with the device.
    item->parent()->removeChild(item);
    target->addChild(item);
}

QTreeWidgetItem* COrgTreeItems::TakeGroupOut(QTreeWidget* tree, QTreeWidgetItem* root, long orgId)
{
    QTreeWidgetItem* item = FindGroupItem(root, orgId);
    if (!item)
        return nullptr;
    const int top = tree->indexOfTopLevelItem(item);
    // The caller now owns the item. A nested group is returned still attached to its parent.
    if (top >= 0)
        tree->takeTopLevelItem(top);
    return item;
}

bool COrgTreeItems::MoveGroup(QTreeWidget* tree, QTreeWidgetItem* child, QTreeWidgetItem* parent)
{
    // A group cannot go below itself: the items would form a loop.
    for (QTreeWidgetItem* up = parent; up; up = up->parent())
        if (up == child)
            return false;
    // The child must be detached first, because addChild ignores an item that still has a parent
    // or a tree. For an item already taken out by TakeGroupOut the index is -1 and
    // takeTopLevelItem does nothing.
    if (child->parent())
        child->parent()->removeChild(child);
    else
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(child));
    parent->addChild(child);
    return true;
}
