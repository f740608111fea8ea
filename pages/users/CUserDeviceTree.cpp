/*
 * Builds and maintains a tree of organisations, devices and channels, filtered by one right.
 * BuildTree stores the right, the mode and both rights maps, adds the organisations, then hangs
 * each device under its organisation; adding a device lists its channels through
 * slot_refreshChannel. The slots later edit the same tree and reuse that stored state, so it has
 * to stay valid between builds. Lookups start at m_rootItem, which therefore must never point at a
 * deleted item. Ticks spread down and up from the changed item, and GetCheckedChannels reads the
 * result back.
 */
#include "CUserDeviceTree.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <vector>

#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/COrgTreeItems.h"
#include "widgets/CSearchEdit.h"

namespace {

// Channels with an index of 64 or more get a generated name instead of a stored one.
constexpr int kChannelNameEntries = 64;
// A parent chain longer than this loops; a sound data file never has one.
constexpr int kMaxOrgDepth = 256;

using Items = COrgTreeItems;

// A marker is an entry whose key and value are the same word: "admin" -> "admin" counts, "admin"
// -> "1" does not.
bool IsMarked(const QMap<QString, QString>& map, const char* marker)
{
    const auto found = map.constFind(QLatin1String(marker));
    return found != map.constEnd() && found.value() == QLatin1String(marker);
}

}  // namespace

CUserDeviceTree::CUserDeviceTree(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CUserDeviceTree"));
    resize(216, 401);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_lineSearch = new CSearchEdit(this);
    m_lineSearch->setObjectName(QStringLiteral("lineSearch"));
    m_lineSearch->setMinimumHeight(23);
    layout->addWidget(m_lineSearch);
    m_treeWidget = new QTreeWidget(this);
    m_treeWidget->setObjectName(QStringLiteral("treeWidget"));
    m_treeWidget->setColumnCount(1);
    m_treeWidget->headerItem()->setText(0, QStringLiteral("1"));
    layout->addWidget(m_treeWidget);
    setWindowTitle(QStringLiteral("CUserDeviceTree"));

    m_lineSearch->SetTreeWidget(m_treeWidget);
    m_treeWidget->setHeaderHidden(true);
    // Names are never cut: a narrow tree scrolls sideways instead.
    m_treeWidget->header()->setStretchLastSection(false);
    m_treeWidget->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // itemClicked comes from user clicks only, so the setCheckState calls made in the handler do
    // not trigger it again, as they would with itemChanged.
    connect(m_treeWidget, &QTreeWidget::itemClicked, this, &CUserDeviceTree::onTreeItemCheckChange);
    // Only a QObject pointer is known here, so the connection is made by signature text and is
    // checked at run time, not by the compiler.
    if (QObject* main = CMainWindowLink::Get())
        connect(main, SIGNAL(sig_AddDevice(long)), this, SLOT(slot_AddDevice(long)));
    CMainWindowLink::FollowOrgChanges(this);
}

CUserDeviceTree::~CUserDeviceTree()
{
    DropDetachedRoot();
}

// The view deletes the items it contains; a root taken out of it has no such owner and is deleted
// here. A root still in the view is only forgotten.
void CUserDeviceTree::DropDetachedRoot()
{
    if (m_rootItem && !m_rootItem->treeWidget())
        delete m_rootItem;
    m_rootItem = nullptr;
}

void CUserDeviceTree::BuildTree(int rightKind, int checkMode, QMap<QString, QString> shown,
                                QMap<QString, QString> checked)
{
    m_rightKind = rightKind;
    m_checkMode = checkMode;
    m_shownRights = std::move(shown);
    m_checkedRights = std::move(checked);
    // Must come before clear(): that deletes a root still in the view, and asking the stale
    // pointer for its treeWidget() afterwards would read freed memory.
    DropDetachedRoot();
    m_treeWidget->clear();
    AddOrganisations();
    // Copies in the store's order: the store's own walk position is shared with its other threads.
    COrgDataStore* store = COrgDataStore::GetInstance();
    for (const DEVICE_INFO& device : store->CopyDevices()) {
        ORG_INFO org;
        // A device whose organisation cannot be read from the store is left out.
        if (store->GetOrgInfo(device.OrgID, org) != 0)
            continue;
        QTreeWidgetItem* orgItem = FindOrgItem(m_rootItem, org.ID);
        // The organisation may still be missing, since the store is read anew after the first
        // pass. On success AddOrgItem leaves the new item in org.TreeItem.
        if (!orgItem && AddOrgItem(org) == 0)
            orgItem = static_cast<QTreeWidgetItem*>(org.TreeItem);
        if (orgItem)
            AddDeviceItem(orgItem, device);
    }
    m_treeWidget->expandAll();
}

void CUserDeviceTree::AddOrganisations()
{
    // The order of the copies does not matter: AddOrgItem creates missing parents first and reuses
    // items that exist.
    for (ORG_INFO& org : COrgDataStore::GetInstance()->CopyOrgs())
        AddOrgItem(org);
}

QTreeWidgetItem* CUserDeviceTree::FindOrgItem(QTreeWidgetItem* start, long orgId) const
{
    return Items::FindGroupItem(start, orgId);
}

// Returns 0 with org.TreeItem set, or -1 with nothing added for this organisation. Parents come
// first: for 5 under 2 under root 1, adding 5 to an empty tree creates 1, then 2, then 5. In a
// loop such as 5 under 6 under 5 no item is ever created to be found, so only the depth limit ends
// the recursion.
int CUserDeviceTree::AddOrgItem(ORG_INFO& org, int depth)
{
    if (QTreeWidgetItem* existing = FindOrgItem(m_rootItem, org.ID)) {
        org.TreeItem = existing;
        return 0;
    }
    QTreeWidgetItem* item = nullptr;
    // An organisation that is its own parent is the root.
    if (org.OrgID == org.ID) {
        DropDetachedRoot();
        item = new QTreeWidgetItem(m_treeWidget);
        m_rootItem = item;
    } else {
        ORG_INFO parent;
        // The depth is tested first, so a looping chain stops before another store read. The
        // recursive call fills parent.TreeItem, which is used below.
        if (depth >= kMaxOrgDepth || COrgDataStore::GetInstance()->GetOrgInfo(org.OrgID, parent) != 0 ||
            AddOrgItem(parent, depth + 1) != 0)
            return -1;
        item = new QTreeWidgetItem(static_cast<QTreeWidgetItem*>(parent.TreeItem));
    }
    const QString name = Items::FixedText(org.OrgName, sizeof(org.OrgName));
    item->setText(0, name);
    item->setToolTip(0, name);
    item->setData(0, kIdRole, static_cast<qlonglong>(org.ID));
    item->setData(0, kKindRole, kOrganisation);
    Items::SetIcon(item, 0, 0);
    // An item shows a check box only once a check state has been set, so the other modes must not
    // set one.
    if (m_checkMode == 1)
        item->setCheckState(0, Qt::Unchecked);
    org.TreeItem = item;
    return 0;
}

void CUserDeviceTree::AddDeviceItem(QTreeWidgetItem* orgItem, const DEVICE_INFO& device)
{
    auto* item = new QTreeWidgetItem(orgItem);
    const QString text = Items::DeviceText(device);
    item->setText(0, text);
    item->setToolTip(0, text);
    item->setData(0, kIdRole, static_cast<qlonglong>(device.ID));
    item->setData(0, kKindRole, kDevice);
    Items::SetIcon(item, Items::IsCameraType(device.DevType) ? 3 : 1, 0);
    if (m_checkMode == 1)
        item->setCheckState(0, Qt::Unchecked);
    // Reads the device id from the item and passes ticks on to its parents, so the item must
    // already have its id and its place in the tree.
    slot_refreshChannel(item);
    // A device of which no channel is listed does not show.
    if (item->childCount() == 0)
        delete item;
}

// "admin" is tested before "add" and wins if both are present: the first grants every channel, the
// second none. Otherwise the value is a decimal bit mask. With right kind 2 the bit is 4, so "6"
// grants the right and "3" does not; a missing key or a value that is no number grants nothing.
bool CUserDeviceTree::HasChannelRight(const QString& key, int which) const
{
    const QMap<QString, QString>& map = which == kShown ? m_shownRights : m_checkedRights;
    if (IsMarked(map, "admin"))
        return true;
    if (IsMarked(map, "add"))
        return false;
    const auto found = map.constFind(key);
    return found != map.constEnd() && (found.value().toLongLong() & RightBit()) != 0;
}

void CUserDeviceTree::slot_refreshChannel(QTreeWidgetItem* item)
{
    if (!item)
        return;
    Items::DeviceRef device = Items::FetchDevice(item->data(0, kIdRole).toLongLong());
    if (!device)
        return;
    const int channels = qMax(0, device->TotalChannel);
    // Taking all children out first makes childCount() start at 0 and count those put back. With 4
    // old children and 2 channels, the first two return and the others are deleted.
    const QList<QTreeWidgetItem*> old = item->takeChildren();
    for (QTreeWidgetItem* child : old) {
        if (item->childCount() < channels) {
            child->setData(0, kDeviceRole, static_cast<qlonglong>(device->ID));
            child->setData(0, kKindRole, kChannel);
            item->addChild(child);
        } else {
            delete child;
        }
    }
    if (old.size() >= channels)
        return;
    auto names = std::make_unique<VG_CHANNELNAME_CFG>();
    // Entries the store leaves unwritten then read as zero bytes. Clearing this way requires the
    // structure to stay plain data.
    std::memset(names.get(), 0, sizeof(VG_CHANNELNAME_CFG));
    const bool haveNames = COrgDataStore::GetInstance()->GetChannelNames(device->ID, *names) == 0;
    const int listed = item->childCount();
    for (int i = listed; i < channels; ++i) {
        const QString key = QStringLiteral("%1:%2").arg(device->ID).arg(i);
        if (!HasChannelRight(key, kShown))
            continue;
        auto* channel = new QTreeWidgetItem(item);
        // For a channel this is the zero-based index, not a store id; only together with
        // kDeviceRole does it identify the channel. The generated name below counts from 1, so
        // index 4 ends in 5.
        channel->setData(0, kIdRole, i);
        channel->setData(0, kDeviceRole, static_cast<qlonglong>(device->ID));
        channel->setData(0, kKindRole, kChannel);
        Items::SetIcon(channel, 2, 1);
        if (haveNames && i < kChannelNameEntries)
            channel->setText(0, Items::FixedText(names->Channels[i].Name, sizeof(names->Channels[i].Name)));
        else
            channel->setText(0, QStringLiteral("%1%2").arg(CInitLanguage::GetInstance()->GetString("Channel")).arg(i + 1));
        if (m_checkMode == 1) {
            channel->setCheckState(0, HasChannelRight(key, kChecked) ? Qt::Checked : Qt::Unchecked);
            // Updates the parents after each channel. With channel 0 ticked the device becomes
            // checked; adding an unticked channel 1 turns it partially checked.
            onTreeItemCheckChange(channel, 0);
        }
    }
}

void CUserDeviceTree::onTreeItemCheckChange(QTreeWidgetItem* item, int column)
{
    if (m_checkMode == 0 || column != 0 || !item)
        return;
    SetChildrenCheckState(item);
    UpdateParentCheckState(item);
}

// Overwrites the earlier state of every descendant, so individual ticks below the item are lost.
void CUserDeviceTree::SetChildrenCheckState(QTreeWidgetItem* item)
{
    const Qt::CheckState state = item->checkState(0);
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setCheckState(0, state);
        SetChildrenCheckState(item->child(i));
    }
}

// Each parent takes the item's state, then becomes partially checked at the first child that
// differs. A partially checked item thus makes every ancestor partially checked too.
void CUserDeviceTree::UpdateParentCheckState(QTreeWidgetItem* item)
{
    for (; item->parent(); item = item->parent()) {
        QTreeWidgetItem* parent = item->parent();
        const Qt::CheckState state = item->checkState(0);
        parent->setCheckState(0, state);
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->checkState(0) != state) {
                parent->setCheckState(0, Qt::PartiallyChecked);
                break;
            }
        }
    }
}

// Walks the tree with its own stack, pushing children in reverse so they are visited in display
// order. Only channel items count, not ticked devices or organisations. Existing entries in out
// stay unless their key is set again: for right kind 3, channel 0 of device 7 gives "7:0" -> "8".
void CUserDeviceTree::GetCheckedChannels(QMap<QString, QString>& out) const
{
    const QString bit = QString::number(RightBit());
    std::vector<QTreeWidgetItem*> pending;
    for (int i = m_treeWidget->topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(m_treeWidget->topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        if (Items::Kind(item) == kChannel && item->checkState(0) == Qt::Checked)
            out.insert(QStringLiteral("%1:%2").arg(item->data(0, kDeviceRole).toLongLong()).arg(item->data(0, kIdRole).toInt()),
                       bit);
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.push_back(item->child(i));
    }
}

QTreeWidgetItem* CUserDeviceTree::DeviceItemUnder(long orgId, long devId) const
{
    return Items::DeviceItemUnder(FindOrgItem(m_rootItem, orgId), devId);
}

QTreeWidgetItem* CUserDeviceTree::FindDeviceItem(long devId, long orgId) const
{
    // The organisation in the store takes precedence; the caller's orgId serves when the device
    // can no longer be fetched.
    if (Items::DeviceRef device = Items::FetchDevice(devId))
        orgId = device->OrgID;
    return DeviceItemUnder(orgId, devId);
}

// Returns 0 when the device is found and -1 when it is not, so the result must not be used as a
// bool.
int CUserDeviceTree::IsDeviceUnderOrg(long devId, long orgId) const
{
    return DeviceItemUnder(orgId, devId) ? 0 : -1;
}

void CUserDeviceTree::RemoveItemTree(QTreeWidgetItem* item, bool deleteItself)
{
    if (!item)
        return;
    qDeleteAll(item->takeChildren());
    // The root loses its children but is not deleted here, because m_rootItem still points at it;
    // DropDetachedRoot frees it once it is out of the view.
    if (deleteItself && item != m_rootItem)
        delete item;
}

void CUserDeviceTree::slot_AddDevice(long devId)
{
    Items::DeviceRef device = Items::FetchDevice(devId);
    // A repeated signal for a device already listed under its organisation must not add a second
    // item.
    if (!device || IsDeviceUnderOrg(devId, device->OrgID) == 0)
        return;
    ORG_INFO org;
    if (COrgDataStore::GetInstance()->GetOrgInfo(device->OrgID, org) != 0 || AddOrgItem(org) != 0)
        return;
    AddDeviceItem(static_cast<QTreeWidgetItem*>(org.TreeItem), *device);
}

void CUserDeviceTree::slot_DelDevice(long devId, long orgId)
{
    RemoveItemTree(FindDeviceItem(devId, orgId), true);
}

void CUserDeviceTree::slot_UpDateDevice(long devId)
{
    // The channel count may have changed along with the text, so the channel list is brought up to
    // date as well.
    if (QTreeWidgetItem* item = Items::UpdateDeviceText(m_rootItem, devId))
        slot_refreshChannel(item);
}

void CUserDeviceTree::slot_DropDevice(long devId, long orgId)
{
    Items::MoveDevice(m_rootItem, devId, orgId);
}

void CUserDeviceTree::slot_DelGroup(long orgId)
{
    // The group is taken out of the view first and then deleted with everything below it.
    RemoveItemTree(Items::TakeGroupOut(m_treeWidget, m_rootItem, orgId), true);
}

void CUserDeviceTree::slot_UpDateGroup(long orgId)
{
    QTreeWidgetItem* item = FindOrgItem(m_rootItem, orgId);
    ORG_INFO org;
    if (item && COrgDataStore::GetInstance()->GetOrgInfo(static_cast<int>(orgId), org) == 0)
        item->setText(0, Items::FixedText(org.OrgName, sizeof(org.OrgName)));
}

void CUserDeviceTree::slot_AddGroupOrg(long orgId)
{
    ORG_INFO org;
    // An organisation that is already listed is left as it is, since AddOrgItem finds its item.
    if (COrgDataStore::GetInstance()->GetOrgInfo(static_cast<int>(orgId), org) == 0)
        AddOrgItem(org);
}

void CUserDeviceTree::slot_DropGroup(long childId, long parentId)
{
    QTreeWidgetItem* child = FindOrgItem(m_rootItem, childId);
    QTreeWidgetItem* parent = FindOrgItem(m_rootItem, parentId);
    // Both ends must already be in the tree; otherwise nothing moves.
    if (!child || !parent)
        return;
    Items::MoveGroup(m_treeWidget, child, parent);
}
