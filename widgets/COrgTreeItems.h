#pragma once
// What the trees of groups, devices and channels share: the records they read from the data store,
// the texts and icons of their items, and the lookups and moves on items that carry the group or
// device id in role 33 and the kind (0 group, 1 device, 2 channel) in role 35.

#include <QString>

#include <cstddef>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
struct DEVICE_INFO;

class COrgTreeItems {
public:
    static constexpr int kIdRole = 33;
    static constexpr int kKindRole = 35;
    static constexpr int kGroup = 0;
    static constexpr int kDevice = 1;

    struct Releaser {
        void operator()(DEVICE_INFO* device) const;
    };
    using DeviceRef = std::unique_ptr<DEVICE_INFO, Releaser>;

    // The stored device with a reference held until the result goes; null when unknown.
    static DeviceRef FetchDevice(long devId);
    static QString FixedText(const char* text, size_t size);
    // The device's name, or its address when it has none.
    static QString DeviceText(const DEVICE_INFO& device);
    static bool IsCameraType(int devType);
    static void SetIcon(QTreeWidgetItem* item, int kind, int state);
    static int Kind(const QTreeWidgetItem* item);

    // The group's item at or below `start`, searching through groups only.
    static QTreeWidgetItem* FindGroupItem(QTreeWidgetItem* start, long orgId);
    // The device's item among the direct children of a group's item.
    static QTreeWidgetItem* DeviceItemUnder(QTreeWidgetItem* groupItem, long devId);
    // The item of a stored device under its group's, its text brought up to date; null when the
    // store or the tree does not know it.
    static QTreeWidgetItem* UpdateDeviceText(QTreeWidgetItem* root, long devId);
    // Moves a device's item, with its channels, to the end of another group's children.
    static void MoveDevice(QTreeWidgetItem* root, long devId, long orgId);
    // The group's item, taken out of the top level when it stands there; null when unknown.
    static QTreeWidgetItem* TakeGroupOut(QTreeWidget* tree, QTreeWidgetItem* root, long orgId);
    // Moves a group's item below another group's; false (nothing moved) when that would put it
    // below itself.
    static bool MoveGroup(QTreeWidget* tree, QTreeWidgetItem* child, QTreeWidgetItem* parent);
};
