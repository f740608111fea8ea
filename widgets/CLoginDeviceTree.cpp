/*
 * Fills a tree with organisations, their logged-in devices and the devices' channels, and keeps it
 * in step with the data store. The constructor builds the widgets, loads the store's present state
 * and only then connects to the main window, whose signals add, rename, move and remove single
 * items. Lookups start at m_pRootItem and go through the roles set on column 0, so an item needs
 * its id and kind there to be found. Selecting or double-clicking an item is turned into signals
 * carrying device and channel numbers.
 */
#include "widgets/CLoginDeviceTree.h"

#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/COrgTreeItems.h"
#include "widgets/CSearchEdit.h"
#include "widgets/CSearchTreeForm.h"
#include "widgets/CWidgetSkin.h"

namespace {

// Bounds each read of the channel name table, both when items are created and when they are
// renamed.
constexpr int kChannelNameEntries = 64;
constexpr int kItemTypeChannel = 1;
// Deeper parent chains than this cannot come from a sound data file: they loop.
constexpr int kMaxOrgDepth = 256;

using Items = COrgTreeItems;
using DeviceRef = COrgTreeItems::DeviceRef;

DeviceRef FetchDevice(long devId)
{
    return Items::FetchDevice(devId);
}

QString FixedText(const char* text, size_t size)
{
    return Items::FixedText(text, size);
}

}  // namespace

CLoginDeviceTree::CLoginDeviceTree(QWidget* parent, int mode) : QWidget(parent), m_nMode(mode)
{
    BuildForm();
    m_tree->setHeaderHidden(true);
    m_pRootItem = nullptr;
    m_tree->DisableDragDrop();
    m_tree->m_strDragTag = QStringLiteral("2");
    // Filled before the signals are connected, so loading does not report selection changes to
    // listeners.
    BuildFromStore();
    ConnectSignals();
}

CLoginDeviceTree::~CLoginDeviceTree()
{
    // A deleted top-level organisation leaves the view but stays the start of lookups.
    if (m_pRootItem && !m_pRootItem->treeWidget())
        delete m_pRootItem;
}

void CLoginDeviceTree::BuildForm()
{
    setObjectName(QStringLiteral("CLoginDeviceTree"));
    setWindowTitle(QStringLiteral("CLoginDeviceTree"));
    resize(212, 386);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* treeWnd = new QWidget(this);
    treeWnd->setObjectName(QStringLiteral("TreeWnd"));
    outer->addWidget(treeWnd);
    const CSearchTreeForm form = CSearchTreeForm::Build(treeWnd, QMargins(1, 9, 1, 1), QStringLiteral("treeWidget"));
    m_lineSearch = form.search;
    m_tree = form.tree;
}

void CLoginDeviceTree::BuildFromStore()
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    // The organisations may come in any order, since AddOrg brings in missing parents first. One
    // that cannot be placed is skipped and the loop goes on.
    for (ORG_INFO& each : store->CopyOrgs())
        AddOrg(each);
    for (int id : store->LoggedInDeviceIds())
        slot_AddDevice(id);
}

void CLoginDeviceTree::ConnectSignals()
{
    connect(m_tree, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
            SLOT(slot_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)));
    connect(m_tree, SIGNAL(itemDoubleClicked(QTreeWidgetItem*, int)), this,
            SLOT(slot_itemDoubleClicked(QTreeWidgetItem*, int)));
    QObject* main = CMainWindowLink::Get();
    // Without a main window the tree stays as it was loaded, though its own selection signals
    // still work.
    if (!main)
        return;
    connect(main, SIGNAL(sig_LoginDevice(long)), this, SLOT(slot_AddDevice(long)));
    connect(main, SIGNAL(sig_LogoutDevice(long, long)), this, SLOT(slot_DelDevice(long, long)));
    connect(main, SIGNAL(sig_RefreshChannelName(long)), this, SLOT(slot_RefreshChannelName(long)));
    CMainWindowLink::FollowOrgChanges(this);
}

void CLoginDeviceTree::SetDragEnabled(bool enabled)
{
    m_tree->SetDragEnabled(enabled);
}

void CLoginDeviceTree::SelectDevice(int devId)
{
    DeviceRef device = FetchDevice(devId);
    if (!device)
        return;
    if (QTreeWidgetItem* item = DeviceItemUnder(FindOrgItem(device->OrgID), devId))
        m_tree->setCurrentItem(item);
}

// Makes sure the organisation has an item and stores it in org.TreeItem; 0 means that pointer is
// set. Missing ancestors are fetched from the store and added first: for 9 under 5 under 1, adding
// 9 creates 1, then 5, then 9. On -1 no item has been created, because a failure comes before the
// first insertion.
int CLoginDeviceTree::AddOrg(ORG_INFO& org, int depth)
{
    if (QTreeWidgetItem* existing = FindOrgItem(org.ID)) {
        org.TreeItem = existing;
        return 0;
    }
    QTreeWidgetItem* item = nullptr;
    // An organisation that names itself as its parent is a top-level one.
    if (org.OrgID == org.ID) {
        item = new QTreeWidgetItem(m_tree, 0);
        m_pRootItem = item;
    } else {
        ORG_INFO parent;
        // Parents that point at each other, such as 5 under 9 under 5, would recurse without end;
        // at depth 256 the call gives up and each level above returns -1.
        if (depth >= kMaxOrgDepth || COrgDataStore::GetInstance()->GetOrgInfo(org.OrgID, parent) != 0 ||
            AddOrg(parent, depth + 1) != 0)
            return -1;
        item = new QTreeWidgetItem(static_cast<QTreeWidgetItem*>(parent.TreeItem), 0);
    }
    const QString name = FixedText(org.OrgName, sizeof(org.OrgName));
    item->setText(0, name);
    item->setToolTip(0, name);
    // The id role means different things by kind: organisation id here, device id on a device, and
    // the index within its device on a channel.
    item->setData(0, kIdRole, static_cast<qlonglong>(org.ID));
    item->setData(0, kKindRole, kOrganisation);
    Items::SetIcon(item, 0, 0);
    org.TreeItem = item;
    return 0;
}

QTreeWidgetItem* CLoginDeviceTree::FindOrgItem(long orgId) const
{
    return Items::FindGroupItem(m_pRootItem, orgId);
}

QTreeWidgetItem* CLoginDeviceTree::DeviceItemUnder(QTreeWidgetItem* orgItem, long devId)
{
    return Items::DeviceItemUnder(orgItem, devId);
}

// The store's organisation comes first. The one passed in is used when the store no longer knows
// the device, as can happen on removal.
QTreeWidgetItem* CLoginDeviceTree::FindDeviceItem(long devId, long orgIdWhenUnknown) const
{
    DeviceRef device = FetchDevice(devId);
    return DeviceItemUnder(FindOrgItem(device ? device->OrgID : orgIdWhenUnknown), devId);
}

void CLoginDeviceTree::slot_AddDevice(long devId)
{
    DeviceRef device = FetchDevice(devId);
    if (!device)
        return;
    // A repeated login notice for a device already under its organisation adds no second item.
    if (DeviceItemUnder(FindOrgItem(device->OrgID), devId))
        return;
    ORG_INFO org;
    // AddOrg sets the TreeItem used as parent below, creating the organisation if this is its
    // first device.
    if (COrgDataStore::GetInstance()->GetOrgInfo(device->OrgID, org) != 0 || AddOrg(org) != 0)
        return;
    auto* item = new QTreeWidgetItem(static_cast<QTreeWidgetItem*>(org.TreeItem), 0);
    const QString text = Items::DeviceText(*device);
    item->setText(0, text);
    item->setToolTip(0, text);
    // The id has to be set before slot_refreshChannel, which reads it back from the item to find
    // the device.
    item->setData(0, kIdRole, static_cast<int>(device->ID));
    item->setData(0, kKindRole, kDevice);
    Items::SetIcon(item, Items::IsCameraType(device->DevType) ? 3 : 1, 0);
    // In kChannelsOnUpdate mode a new device starts without channels; they are filled in by
    // slot_UpDateDevice.
    if (m_nMode != kChannelsOnUpdate)
        slot_refreshChannel(item);
}

// Indexes count from 0 and generated labels from 1, so index 64, the first beyond the table, is
// labelled with the word for channel and 65. A null table gives generated labels throughout, and
// alarm channels do not use the table.
QTreeWidgetItem* CLoginDeviceTree::NewChannelItem(QTreeWidgetItem* device, int kind, int index,
                                                  const VG_CHANNELNAME_CFG* names)
{
    auto* item = new QTreeWidgetItem(device, kItemTypeChannel);
    QString text;
    if (kind == kAlarmChannel) {
        text = QStringLiteral("%1%2").arg(CInitLanguage::GetInstance()->GetString("Alarm Channel")).arg(index + 1);
        Items::SetIcon(item, 4, 0);
    } else {
        // The name table has 64 entries; higher channels get the generated text.
        if (names && index < kChannelNameEntries)
            text = FixedText(names->Channels[index].Name, sizeof(names->Channels[index].Name));
        else
            text = QStringLiteral("%1%2").arg(CInitLanguage::GetInstance()->GetString("Channel")).arg(index + 1);
        Items::SetIcon(item, 2, 1);
    }
    item->setText(0, text);
    item->setData(0, kIdRole, index);
    // Copies the device's id, so that a channel can be reported without going back to its parent.
    item->setData(0, kDeviceRole, device->data(0, kIdRole));
    item->setData(0, kKindRole, kind);
    return item;
}

void CLoginDeviceTree::slot_RefreshChannelName(long devId)
{
    QTreeWidgetItem* item = FindDeviceItem(devId, -1);
    auto names = std::make_unique<VG_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof(VG_CHANNELNAME_CFG));
    if (!item || COrgDataStore::GetInstance()->GetChannelNames(int(devId), *names) != 0)
        return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const int index = child->data(0, kIdRole).toInt();
        // Alarm channels are passed over because their indexes also start at 0 and would pick up
        // video names. Indexes from 64 up keep their generated label.
        if (child->data(0, kKindRole).toInt() == kVideoChannel && index >= 0 && index < kChannelNameEntries)
            child->setText(0, FixedText(names->Channels[index].Name, sizeof(names->Channels[index].Name)));
    }
}

// Brings a device's channel items in line with its channel count. The mode decides how:
// kChannelsOnce fills an item without children and leaves it alone afterwards, while the other
// modes adjust the list on each call and create video channels only.
void CLoginDeviceTree::slot_refreshChannel(QTreeWidgetItem* item)
{
    if (!item)
        return;
    DeviceRef device = FetchDevice(item->data(0, kIdRole).toInt());
    if (!device)
        return;
    auto names = std::make_unique<VG_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof(VG_CHANNELNAME_CFG));
    const bool haveNames = COrgDataStore::GetInstance()->GetChannelNames(device->ID, *names) != -1;
    const VG_CHANNELNAME_CFG* table = haveNames ? names.get() : nullptr;
    // A negative count is treated as none.
    const int channels = qMax(0, device->TotalChannel);

    if (m_nMode == kChannelsOnce) {
        if (item->childCount() > 0)
            return;
        for (int i = 0; i < channels; ++i)
            NewChannelItem(item, kVideoChannel, i, table);
        for (int i = 0; i < qMax(0, device->AlarmChannel); ++i)
            NewChannelItem(item, kAlarmChannel, i, table);
        return;
    }
    // takeChildren() hands over ownership, so each child has to be added back or deleted. With
    // four children and six channels, all four stay and indexes 4 and 5 are created; with two
    // channels, the last two are deleted.
    const QList<QTreeWidgetItem*> old = item->takeChildren();
    int kept = 0;
    for (QTreeWidgetItem* child : old) {
        if (kept < channels) {
            // Kept children get their device and kind again but hold on to their index and text.
            child->setData(0, kDeviceRole, item->data(0, kIdRole));
            child->setData(0, kKindRole, kVideoChannel);
            item->addChild(child);
            ++kept;
        } else {
            delete child;
        }
    }
    for (int i = kept; i < channels; ++i)
        NewChannelItem(item, kVideoChannel, i, table);
}

void CLoginDeviceTree::DeleteChildren(QTreeWidgetItem* item)
{
    // Deleting a child takes it out of its parent, so the count falls and index 0 is the next one.
    while (item->childCount() > 0) {
        QTreeWidgetItem* child = item->child(0);
        DeleteChildren(child);
        delete child;
    }
}

void CLoginDeviceTree::RemoveItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The selection moves to the top organisation before the current item goes, so the view does
    // not choose a neighbour itself.
    if (m_nMode == kChannelsOnUpdate && item == m_tree->currentItem() && m_pRootItem && m_pRootItem != item)
        m_tree->setCurrentItem(m_pRootItem);
    DeleteChildren(item);
    // The top item is emptied but not deleted, since m_pRootItem still points to it and lookups
    // begin there.
    if (item != m_pRootItem)
        delete item;
}

void CLoginDeviceTree::slot_DelDevice(long devId, long orgId)
{
    // The organisation id comes along because the store may have dropped the device already.
    RemoveItem(FindDeviceItem(devId, orgId));
}

void CLoginDeviceTree::slot_UpDateDevice(long devId)
{
    if (QTreeWidgetItem* item = Items::UpdateDeviceText(m_pRootItem, devId))
        slot_refreshChannel(item);
}

void CLoginDeviceTree::slot_DropDevice(long devId, long orgId)
{
    Items::MoveDevice(m_pRootItem, devId, orgId);
}

void CLoginDeviceTree::slot_DelGroup(long orgId)
{
    // RemoveItem then frees the group with what is below it, except a top-level item, which is
    // emptied and kept for lookups.
    if (QTreeWidgetItem* item = Items::TakeGroupOut(m_tree, m_pRootItem, orgId))
        RemoveItem(item);
}

void CLoginDeviceTree::slot_UpDateGroup(long orgId)
{
    QTreeWidgetItem* item = FindOrgItem(orgId);
    ORG_INFO org;
    if (!item || COrgDataStore::GetInstance()->GetOrgInfo(static_cast<int>(orgId), org) != 0)
        return;
    item->setText(0, FixedText(org.OrgName, sizeof(org.OrgName)));
}

void CLoginDeviceTree::slot_AddGroupOrg(long orgId)
{
    ORG_INFO org;
    // An organisation already in the tree is left as it is, so a repeated notice does no harm.
    if (COrgDataStore::GetInstance()->GetOrgInfo(static_cast<int>(orgId), org) == 0)
        AddOrg(org);
}

void CLoginDeviceTree::slot_DropGroup(long nchildID, long nfatherID)
{
    QTreeWidgetItem* child = FindOrgItem(nchildID);
    QTreeWidgetItem* father = FindOrgItem(nfatherID);
    // Both ends must already be in the tree; otherwise the move is ignored.
    if (!child || !father)
        return;
    Items::MoveGroup(m_tree, child, father);
}

// Reports the selection as device, channel and a third number: 0 for a video channel, 1 for an
// alarm channel, 2 for the device itself, with channel 0. Video index 2 of device 7 gives 7, 2, 0,
// and the device alone 7, 0, 2. Organisations and an empty selection give sig_disable.
void CLoginDeviceTree::slot_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) {
        emit sig_disable();
        return;
    }
    const int id = item->data(0, kIdRole).toInt();
    switch (Items::Kind(item)) {
    case kVideoChannel:
        emit sig_currentCHNNL(item->data(0, kDeviceRole).toInt(), id, 0);
        break;
    case kAlarmChannel:
        emit sig_currentCHNNL(item->data(0, kDeviceRole).toInt(), id, 1);
        break;
    case kDevice:
        emit sig_currentCHNNL(id, 0, 2);
        break;
    default:
        emit sig_disable();
        break;
    }
}

void CLoginDeviceTree::slot_itemDoubleClicked(QTreeWidgetItem* item, int column)
{
    // Only video channels react to a double click; alarm channels, devices and organisations are
    // ignored.
    if (item && item->data(column, kKindRole).toInt() == kVideoChannel)
        emit sig_ChannelDouble(item->data(column, kDeviceRole).toInt(), item->data(column, kIdRole).toInt());
}
