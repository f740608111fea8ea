/*
 * Keeps the tree of groups, devices, channels and alarm outputs for one live view page, and turns
 * clicks, drops and menu choices into calls on the live view host. An item carries a pointer to a
 * heap TREE_NODE_INFO that tells what it stands for; this class frees that node itself. Page 0
 * writes its item pointers into the shared device and group records, while other pages search
 * their own tree by id. Changes reach the tree as signals of the main window. Opening video reads
 * the active window under CLiveWndGuard, asks before a tour or a recording is interrupted, and
 * then passes a window key to the host.
 */
#include "COrganizationswnd.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "CLiveTreeIcons.h"
#include "CLiveViewHost.h"
#include "CVideoGroupAddDialog.h"
#include "LiveDeviceRef.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "store/CDeviceBatch.h"
#include "store/COrgDataStore.h"
#include "store/users/MenuRights.h"
#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CInformation.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CSearchEdit.h"
#include "widgets/CSearchTreeForm.h"

namespace {

// Window indexes of a page run from 0 to 74; both ways of opening many channels at once stay below
// this limit.
constexpr int kPageWindows = 75;
// clang-format off
const char* const kTourQuestion = LANGKEY("LiveView.The window is polling now,the operation will stop polling until you close the window again,continue or not?");
// clang-format on
const char* const kRecordQuestion = LANGKEY("LiveView.This operation will stop local record,continue or not?");

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// A device without a name is shown by its address, so its item has a text to click on as long as
// one of the two is set.
QString DeviceText(const DEVICE_INFO& device)
{
    const QString name = LiveFieldText(device.DevName, sizeof(device.DevName));
    return name.isEmpty() ? LiveFieldText(device.Adress, sizeof(device.Adress)) : name;
}

// Alarm outputs become tree items for DevFac 3 alone; for other devices the count is taken as 0.
int AlarmOutputsShown(const DEVICE_INFO& device)
{
    return device.DevFac == 3 ? device.AlarmOutChannel : 0;
}

// A channel without a stream entry counts as closed, the same as one whose OpenFlag is not 1.
bool IsChannelShown(long devId, int channel)
{
    LIVE_STREAM_ENTRY entry;
    return COrgDataStore::GetInstance()->GetStreamEntry(LiveChannelKey(devId, channel).toStdString(), entry) &&
           entry.OpenFlag == 1;
}

bool IsChannelRecording(long devId, int channel)
{
    return COrgDataStore::GetInstance()->GetLocalRecordState(LiveChannelKey(devId, channel).toStdString());
}

}   // namespace

// The order of the steps matters: BuildForm creates m_pTree, the groups and devices go in next,
// and channels need their device items to exist. Signals are connected last, which is why the
// filling calls slots directly instead of emitting. The pause is held as a callable and runs at
// the start of slot_PlayAll.
COrganizationswnd::COrganizationswnd(int nPageIndex, QWidget* parent)
    : QWidget(parent), m_nPageIndex(nPageIndex), m_openAllPause([] { QThread::msleep(500); })
{
    BuildForm();
    // Comes before the filling because device and channel items are put in the tree only after a
    // question for their preview right.
    CGlobalContext::GetInstance()->BuildDeviceRights();
    m_pTree->header()->hide();
    // Long names scroll sideways instead of being cut in the narrow panel.
    m_pTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section overrides the resize mode, and this tree's column would then be
    // fitted to the panel instead of to its text.
    m_pTree->header()->setStretchLastSection(false);
    m_pTree->setMouseTracking(true);
    // A page made after devices and groups were added shows them too.
    FillFromStore();
    InitChannelItems();
    ConnectSignals();
}

// Qt deletes the items with the tree but knows nothing of the nodes, which are stored as plain
// integers. They are freed here while the items can still be walked.
COrganizationswnd::~COrganizationswnd()
{
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        delete NodeInfo(*it);
}

void COrganizationswnd::BuildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("COrganizationswnd"));
    resize(210, 473);
    setWindowTitle(QStringLiteral("COrganizationswnd"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pFrameTree = new QFrame(this);
    m_pFrameTree->setObjectName(QStringLiteral("frameTree"));
    m_pFrameTree->setMinimumSize(210, 0);
    m_pFrameTree->setMaximumSize(210, 16777215);
    m_pFrameTree->setFrameShape(QFrame::StyledPanel);
    m_pFrameTree->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_pFrameTree);
    const CSearchTreeForm form =
        CSearchTreeForm::Build(m_pFrameTree, QMargins(11, 11, 11, 11), QStringLiteral("Devicetree"));
    m_pLineSearch = form.search;
    m_pTree = form.tree;
}

// The main window is known just as a QObject, so its signals are connected by their text. A wrong
// signature is noticed at run time and not by the compiler, so both strings must be changed
// together with the declarations. Without a main window the page still works on its own signals
// and those of the tree.
void COrganizationswnd::ConnectSignals()
{
    QObject* main = CMainWindowLink::Get();
    if (main)
        connect(main, SIGNAL(sig_OnLogicMsgNotify(Inner_Msg_t&)), this, SLOT(slot_OnLogicMsgNotify(Inner_Msg_t&)));
    connect(this, &COrganizationswnd::OnCreateDevChannelItem, this, &COrganizationswnd::slot_CreateDevChannelItem);
    connect(this, &COrganizationswnd::OnSetDevImage, this, &COrganizationswnd::slot_SetDevImage);
    // The slot has one overload taking a device id and one taking an item; the cast picks the one
    // with the id, which matches the signal.
    connect(this, &COrganizationswnd::OnDeleteDevTreeItem, this,
            qOverload<long, bool>(&COrganizationswnd::slot_DeleteDevTreeItem));
    connect(m_pTree, &QTreeWidget::doubleClicked, this, &COrganizationswnd::OnNMDblclkTree1);
    if (main) {
        connect(main, SIGNAL(sig_SetDevImage(long, int, bool)), this, SLOT(slot_SetDevImage(long, int, bool)));
        connect(main, SIGNAL(sig_SetChannelImage(long, int, int, bool, bool)), this,
                SLOT(slot_SetChannelImage(long, int, int, bool, bool)));
        connect(main, SIGNAL(sig_CreateDevChannelItem(QTreeWidgetItem*, long, int, int, bool)), this,
                SLOT(slot_CreateDevChannelItem(QTreeWidgetItem*, long, int, int, bool)));
        connect(main, SIGNAL(sig_AddGroupOrg(long)), this, SLOT(slot_AddGroupOrg(long)));
        connect(main, SIGNAL(sig_EditGroupOrg(long)), this, SLOT(slot_EditGroup(long)));
        connect(main, SIGNAL(sig_DropGroup(long, long)), this, SLOT(slot_DropGroup(long, long)));
        connect(main, SIGNAL(sig_AddDevice(long)), this, SLOT(slot_AddDevice(long)));
        connect(main, SIGNAL(sig_UpdateDevice(long)), this, SLOT(slot_UpdateDevice(long)));
        connect(main, SIGNAL(sig_DropDevice(long, long)), this, SLOT(slot_DropDevice(long, long)));
        connect(main, SIGNAL(sig_DelDevTreeItem(long, bool)), this, SLOT(slot_DeleteDevTreeItem(long, bool)));
        connect(main, SIGNAL(sig_DelOrgItem(long, bool)), this, SLOT(slot_DeleteOrgItem(long, bool)));
        connect(main, SIGNAL(sig_RefreshChannelName(long)), this, SLOT(slot_RefreshChannelName(long)));
    }
    connect(m_pTree, &CDeviceTreeWidget::sig_RclickAddGroup, this, &COrganizationswnd::slot_RClickAddGroup);
    connect(m_pTree, &CDeviceTreeWidget::rightClicked, this, &COrganizationswnd::slot_rightclick);
    connect(m_pTree, &CDeviceTreeWidget::sig_drop, this, &COrganizationswnd::slot_drag);
}

// Groups go in first, because a device looks up its group's item when it is inserted.
void COrganizationswnd::FillFromStore()
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    for (ORG_INFO& each : store->CopyOrgs())
        InsertGroupItem(each);
    // The ids are gathered before items are made, so the store's walk is finished when
    // InsertDeviceItem starts fetching devices again. The walk hands out a reference with each
    // device, which Release gives back.
    std::vector<std::pair<int, int>> devices;
    for (DEVICE_INFO* device = store->GetFirstDevice(); device; device = store->GetNextDevice()) {
        devices.emplace_back(device->ID, device->OrgID);
        device->Release();
    }
    // When the group has no item in this tree the lookup gives null, and the device then becomes a
    // top level item.
    for (const auto& [devId, orgId] : devices)
        InsertDeviceItem(FindGroupItem(m_pRootGroupItem, orgId), devId);
}

// Devices that logged in before this page existed have already sent their login message, so their
// channels and icons are made here. A device without an item on this page is passed over by the
// slots.
void COrganizationswnd::InitChannelItems()
{
    for (int id : COrgDataStore::GetInstance()->LoggedInDeviceIds())
        if (LiveDeviceRef device = FetchLiveDevice(id))
            CompleteLoggedInDevice(*device, DeviceItem(id));
}

// Does directly what slot_OnLogicMsgNotify does by signals for a login. The channel count includes
// the extra channels, so they get items behind the ordinary ones.
void COrganizationswnd::CompleteLoggedInDevice(const DEVICE_INFO& device, QTreeWidgetItem* item)
{
    const bool ipc = IsIpcStyle(device.DevType);
    slot_CreateDevChannelItem(item, device.ID, device.TotalChannel + device.ExtraChannel, AlarmOutputsShown(device),
                              ipc);
    slot_SetDevImage(device.ID, 0, ipc);
}

// An item without node data yields 0 and thus null, which is why callers test the result. The
// pointer belongs to the item's entry in the tree and is dead once slot_DeleteDevTreeItem has
// removed that item.
TREE_NODE_INFO* COrganizationswnd::NodeInfo(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    return reinterpret_cast<TREE_NODE_INFO*>(item->data(0, ROLE_NODE_INFO).toLongLong());
}

// The key has to fit the flag: callers pass the bare device id with perDevice true, and a channel
// key with false.
bool COrganizationswnd::HasPreviewRight(const QString& key, bool perDevice)
{
    return CGlobalContext::GetInstance()->HasChannelRight(key, MenuRights::kPreview, perDevice);
}

// The walk starts at the parent, so an item does not count as its own ancestor; callers that must
// exclude the same item compare it themselves.
bool COrganizationswnd::IsAncestorItem(QTreeWidgetItem* ancestor, QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* parent = item ? item->parent() : nullptr; parent; parent = parent->parent())
        if (parent == ancestor)
            return true;
    return false;
}

// Searches depth first and goes down through TreeNode_Group items alone. Groups made as
// TreeNode_OtherGroup, and whatever stands below them, are therefore not found. A null start item
// gives null, which covers a tree without a root.
QTreeWidgetItem* COrganizationswnd::FindGroupItem(QTreeWidgetItem* from, int orgId) const
{
    const TREE_NODE_INFO* node = NodeInfo(from);
    if (!node || node->NodeType != TreeNode_Group)
        return nullptr;
    if (int(node->ID) == orgId)
        return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem* hit = FindGroupItem(from->child(i), orgId))
            return hit;
    return nullptr;
}

// The group stored in the device record wins over the caller's orgId, which counts only if the
// device can't be fetched. Just the direct children of that group are compared, so a device
// standing at the top level gives null.
QTreeWidgetItem* COrganizationswnd::FindDeviceItem(int devId, int orgId) const
{
    if (LiveDeviceRef device = FetchLiveDevice(devId))
        orgId = device->OrgID;
    QTreeWidgetItem* group = FindGroupItem(m_pRootGroupItem, orgId);
    for (int i = 0; group && i < group->childCount(); ++i) {
        const TREE_NODE_INFO* node = NodeInfo(group->child(i));
        if (node && node->NodeType == TreeNode_Device && int(node->ID) == devId)
            return group->child(i);
    }
    return nullptr;
}

// Page 0 takes the item pointer from the device record. That pointer belongs to page 0's tree, so
// other pages must search their own and may get null.
QTreeWidgetItem* COrganizationswnd::DeviceItem(long devId) const
{
    LiveDeviceRef device = FetchLiveDevice(devId);
    if (!device)
        return nullptr;
    if (m_nPageIndex == 0)
        return static_cast<QTreeWidgetItem*>(device->TreeItem);
    return FindDeviceItem(int(devId), device->OrgID);
}

// Returns an item that has no parent yet, so the caller has to add it to the tree. The node made
// with it is freed by slot_DeleteDevTreeItem or by the destructor, not by the item.
QTreeWidgetItem* COrganizationswnd::NewItem(const QString& text, uint32_t kind, uint32_t id, uint32_t channel,
                                            bool keepItem)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setToolTip(0, text);
    auto* node = new TREE_NODE_INFO();
    node->NodeType = kind;
    node->ID = id;
    node->Channel = channel;
    node->Item = keepItem ? item : nullptr;
    item->setData(0, ROLE_NODE_INFO, qlonglong(reinterpret_cast<quintptr>(node)));
    return item;
}

// Returns null when the device can't be fetched. A null parent means the top level. The record is
// changed on page 0 alone, because TreeItem has room for one page's pointer.
QTreeWidgetItem* COrganizationswnd::InsertDeviceItem(QTreeWidgetItem* parent, int devId)
{
    LiveDeviceRef device = FetchLiveDevice(devId);
    if (!device)
        return nullptr;
    QTreeWidgetItem* item = NewItem(DeviceText(*device), TreeNode_Device, uint32_t(devId), 0, true);
    // The same number is kept with the item and selects its icon. The icon starts with image 1 and
    // changes to image 0 once the device is logged in.
    const int deviceClass = IsIpcStyle(device->DevType) ? 3 : 1;
    item->setData(0, ROLE_DEVICE_CLASS, deviceClass);
    item->setIcon(0, CLiveTreeIcons::Get(deviceClass, 1));
    if (HasPreviewRight(QString::number(devId), true)) {
        if (parent) {
            parent->addChild(item);
            parent->setExpanded(true);
        } else {
            m_pTree->addTopLevelItem(item);
        }
    }
    if (m_nPageIndex == 0)
        device->TreeItem = item;
    return item;
}

// The new item starts at the top level; slot_DropDevice is what moves a device under a group.
// Devices with bIp other than 9 need no more here, as their channels are made when a login message
// arrives. For bIp 9 the stored Status decides at once: 2 creates the channels, and other values
// show image 1.
void COrganizationswnd::slot_AddDevice(long lDevID)
{
    LiveDeviceRef device = FetchLiveDevice(lDevID);
    if (!device)
        return;
    QTreeWidgetItem* item = InsertDeviceItem(nullptr, int(lDevID));
    if (device->bIp != 9)
        return;
    const bool ipc = IsIpcStyle(device->DevType);
    if (device->Status == 2) {
        emit OnCreateDevChannelItem(m_nPageIndex == 0 ? static_cast<QTreeWidgetItem*>(device->TreeItem) : item,
                                    lDevID, device->TotalChannel + device->ExtraChannel, AlarmOutputsShown(*device),
                                    ipc);
        emit OnSetDevImage(lDevID, 0, ipc);
    } else {
        emit OnSetDevImage(lDevID, 1, ipc);
    }
}

QString COrganizationswnd::ChannelNameOf(const char* name, size_t size)
{
    return LiveFieldText(name, size);
}

// With TotalChannel 4, channel 4 is an extra one and gets the remote control text whatever the
// table holds. Channel 2 without a name gets the channel text followed by 3, since numbers on
// screen start at 1.
QString COrganizationswnd::ChannelItemName(const DEVICE_INFO& device, const QString& tableName, int channel) const
{
    if (channel >= device.TotalChannel)
        return Tr(LANGKEY("LiveView.RemoteControl"));
    if (tableName.isEmpty())
        return Tr(LANGKEY("LiveView.Channel")) + QString::number(channel + 1);
    return tableName;
}

// Fills a device item with its channels and alarm outputs. An item that already has children is
// left as it is, so a repeated login message adds no duplicates; to rebuild the children they must
// be deleted first.
void COrganizationswnd::slot_CreateDevChannelItem(QTreeWidgetItem* pParent, long lDevID, int nChannelNo,
                                                  int nAlarmChannel, bool bIpc)
{
    LiveDeviceRef device = FetchLiveDevice(lDevID);
    if (!device)
        return;
    // A caller may pass an item out of page 0's tree. Adding children to it from another page
    // would change the wrong tree, so the parent is looked up again here.
    if (m_nPageIndex != 0)
        pParent = FindDeviceItem(int(lDevID), device->OrgID);
    if (!pParent || pParent->childCount() > 0)
        return;
    // A camera other than DevType 9 gets no channel items: its device item stands for its single
    // channel and is opened directly.
    if (!bIpc || device->DevType == 9) {
        auto names = std::make_unique<VG_CHANNELNAME_CFG>();
        // Cleared first, so that names which are not filled in read as empty and ChannelItemName
        // puts numbers in their place.
        std::memset(names.get(), 0, sizeof(VG_CHANNELNAME_CFG));
        COrgDataStore::GetInstance()->GetChannelNames(int(lDevID), *names);
        for (int i = 0; i < nChannelNo; ++i) {
            if (!HasPreviewRight(LiveChannelKey(lDevID, i), false))
                continue;
            // The code reads at most 64 names. Channel 64 and above get an empty name, so channel
            // 70 is shown as number 71 if it lies below TotalChannel.
            const QString table = i < 64 ? ChannelNameOf(names->Channels[i].Name, sizeof(names->Channels[i].Name))
                                         : QString();
            QTreeWidgetItem* item = NewItem(ChannelItemName(*device, table, i), TreeNode_Channel, uint32_t(lDevID),
                                            uint32_t(i), false);
            // A channel that is already open when its item is made starts with image 2, so a page
            // created later shows the same state.
            item->setIcon(0, CLiveTreeIcons::Get(CLiveTreeIcons::Channel, IsChannelShown(lDevID, i) ? 2 : 1));
            pParent->addChild(item);
        }
    }
    // The node keeps the output number from 0, as IoControl is given it, while the text counts
    // from 1. No preview right is asked for outputs.
    for (int j = 0; j < nAlarmChannel; ++j) {
        QTreeWidgetItem* item = NewItem(Tr(LANGKEY("LiveView.Alarm output Channel")) + QString::number(j + 1),
                                        TreeNode_AlarmOut, uint32_t(lDevID), uint32_t(j), false);
        item->setIcon(0, CLiveTreeIcons::Get(CLiveTreeIcons::AlarmOut, 1));
        pParent->addChild(item);
    }
    if (!bIpc)
        pParent->setExpanded(true);
}

// Reacts to message 1 alone, and takes the login state from the store instead of from the message.
// State 2 builds the children and sets image 0. Other states set image 1 and remove the children,
// while the false argument keeps the device item itself.
void COrganizationswnd::slot_OnLogicMsgNotify(Inner_Msg_t& msg)
{
    if (msg.msgId != 1)
        return;
    const long devId = long(msg.devId);
    const int state = COrgDataStore::GetInstance()->GetDevLoginState(int(devId));
    LiveDeviceRef device = FetchLiveDevice(devId);
    if (!device)
        return;
    const bool ipc = IsIpcStyle(device->DevType);
    if (state != 2) {
        emit OnSetDevImage(devId, 1, ipc);
        emit OnDeleteDevTreeItem(devId, false);
        return;
    }
    emit OnCreateDevChannelItem(DeviceItem(devId), devId, device->TotalChannel + device->ExtraChannel,
                                AlarmOutputsShown(*device), ipc);
    emit OnSetDevImage(devId, 0, ipc);
}

void COrganizationswnd::slot_SetDevImage(long lID, int nImage, bool bIpc)
{
    if (QTreeWidgetItem* item = DeviceItem(lID))
        item->setIcon(0, CLiveTreeIcons::Get(bIpc ? CLiveTreeIcons::Ipc : CLiveTreeIcons::Recorder, nImage));
}

// Finds the item that stands for the channel or output and sets its icon, then carries channel
// changes on to the groups that list the channel. That second step runs even if this device shows
// no matching item.
void COrganizationswnd::slot_SetChannelImage(long lID, int nChannel, int nImage, bool bIpc, bool bAlarm)
{
    QTreeWidgetItem* deviceItem = DeviceItem(lID);
    LiveDeviceRef device = FetchLiveDevice(lID);
    if (!deviceItem || !device)
        return;
    const int kind = bAlarm ? CLiveTreeIcons::AlarmOut : bIpc ? CLiveTreeIcons::Ipc : CLiveTreeIcons::Channel;
    // Tells whether the channels have items below the device. If not, the picture goes on the
    // device item itself.
    const bool channelChildren = !IsIpcStyle(device->DevType) || device->DevType == 9;
    QTreeWidgetItem* target = nullptr;
    if (bAlarm || channelChildren) {
        // An output and a channel can have the same number, so the node type has to match as well
        // as the number.
        const uint32_t wanted = bAlarm ? TreeNode_AlarmOut : TreeNode_Channel;
        for (int i = 0; i < deviceItem->childCount() && !target; ++i) {
            const TREE_NODE_INFO* node = NodeInfo(deviceItem->child(i));
            if (node && node->NodeType == wanted && int(node->Channel) == nChannel)
                target = deviceItem->child(i);
        }
    } else {
        target = deviceItem;
    }
    if (target) {
        TREE_NODE_INFO* node = NodeInfo(target);
        // Remembers the output's state for the next double click, which sends State == 0 as the
        // wanted value. After image 0 State is 1, so the next double click sends false.
        if (node && node->NodeType == TreeNode_AlarmOut)
            node->State = nImage == 0 ? 1 : 0;
        target->setIcon(0, CLiveTreeIcons::Get(kind, nImage));
    }
    if (bAlarm)
        return;
    int state = nImage;
    // The icons of single cameras number their images differently from channel icons, so the value
    // is translated for the groups: 2 becomes 0, 0 becomes 1, and the rest stay as they are.
    if (IsIpcStyle(device->DevType) && device->DevType != 9)
        state = nImage == 2 ? 0 : nImage == 0 ? 1 : nImage;
    RefreshGroupChannels(lID, nChannel, state);
}

// Goes through the groups of OrgType 1 directly below group 0. There is no stop at the first
// match, so a channel listed in several groups, or twice in one, changes everywhere.
void COrganizationswnd::RefreshGroupChannels(long devId, int channel, int state)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    ORG_INFO root;
    if (store->GetOrgInfo(0, root) != 0)
        return;
    for (int32_t childId : root.ChildList) {
        ORG_INFO org;
        if (store->GetOrgInfo(childId, org) != 0 || org.OrgType != 1 || !org.TreeItem)
            continue;
        auto* groupItem = static_cast<QTreeWidgetItem*>(org.TreeItem);
        for (int i = 0; i < groupItem->childCount(); ++i) {
            const TREE_NODE_INFO* node = NodeInfo(groupItem->child(i));
            if (node && long(node->ID) == devId && int(node->Channel) == channel)
                groupItem->child(i)->setIcon(0, CLiveTreeIcons::Get(CLiveTreeIcons::Channel, state));
        }
    }
}

// Renames the item when the stored name or address has changed, and leaves an equal text alone.
// The tooltip is set along with the text, because long names are read from it too.
void COrganizationswnd::slot_UpdateDevice(long lDevID)
{
    LiveDeviceRef device = FetchLiveDevice(lDevID);
    if (!device || !device->TreeItem)
        return;
    QTreeWidgetItem* item = DeviceItem(lDevID);
    const QString text = DeviceText(*device);
    if (item && item->text(0) != text) {
        item->setText(0, text);
        item->setToolTip(0, text);
    }
}

void COrganizationswnd::slot_DeleteDevTreeItem(long lID, bool bDeleteItem)
{
    if (QTreeWidgetItem* item = DeviceItem(lID))
        slot_DeleteDevTreeItem(item, bDeleteItem);
}

// Removes the subtree first and then, if asked, the item itself. Children are deleted with true in
// any case, so false means to empty this item but keep it, as a logout needs.
void COrganizationswnd::slot_DeleteDevTreeItem(QTreeWidgetItem* pCurNode, bool bDeleteItem)
{
    if (!pCurNode)
        return;
    // Deleting an item takes it out of its parent, and the next child moves to index 0. Counting
    // down from the first count therefore reaches each child once.
    for (int n = pCurNode->childCount(); n > 0; --n)
        slot_DeleteDevTreeItem(pCurNode->child(0), true);
    if (!bDeleteItem)
        return;
    // Read before the item goes, because the pointer is stored in the item's own data.
    TREE_NODE_INFO* node = NodeInfo(pCurNode);
    if (node && node->NodeType == TreeNode_Group) {
        ORG_INFO org;
        if (COrgDataStore::GetInstance()->GetOrgInfo(int(node->ID), org) == 0) {
            // The group record would otherwise keep pointing at the deleted item, and later slots
            // test that pointer before they use it.
            org.TreeItem = nullptr;
            COrgDataStore::GetInstance()->ModifyOrg(org);
        }
    }
    // With the pointer cleared, later group lookups give null instead of starting from a deleted
    // item.
    if (pCurNode == m_pRootGroupItem)
        m_pRootGroupItem = nullptr;
    delete pCurNode;
    delete node;
}

// Renames existing channel items in place, so icons and selection stay. Alarm outputs are skipped
// because their names don't come from the table.
void COrganizationswnd::slot_RefreshChannelName(long lDevID)
{
    LiveDeviceRef device = FetchLiveDevice(lDevID);
    if (!device || !device->TreeItem)
        return;
    QTreeWidgetItem* item = DeviceItem(lDevID);
    if (!item)
        return;
    auto names = std::make_unique<VG_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof(VG_CHANNELNAME_CFG));
    const bool haveTable = COrgDataStore::GetInstance()->GetChannelNames(int(lDevID), *names) == 0;
    for (int i = 0; i < item->childCount(); ++i) {
        const TREE_NODE_INFO* node = NodeInfo(item->child(i));
        if (!node || node->NodeType != TreeNode_Channel)
            continue;
        const int c = int(node->Channel);
        QString name;
        // Without a table the names are numbers, written with the bare Channel text. With a table
        // an empty entry stays empty here and is numbered by ChannelItemName, which also replaces
        // the name of the extra channels in both cases.
        if (!haveTable)
            name = Tr(LANGKEY("Channel")) + QString::number(c + 1);
        else if (c < 64)
            name = ChannelNameOf(names->Channels[c].Name, sizeof(names->Channels[c].Name));
        name = ChannelItemName(*device, name, c);
        item->child(i)->setText(0, name);
        item->child(i)->setToolTip(0, name);
    }
}

void COrganizationswnd::slot_sort_click() {}

// ---- Groups ----

QTreeWidgetItem* COrganizationswnd::MakeGroupItem(const ORG_INFO& org)
{
    const QString name = LiveFieldText(org.OrgName, sizeof(org.OrgName));
    // An OrgType other than 0 makes a node type that FindGroupItem, the drop target test and the
    // group menu all pass over.
    QTreeWidgetItem* item = NewItem(name, org.OrgType != 0 ? TreeNode_OtherGroup : TreeNode_Group, uint32_t(org.ID), 0,
                                    true);
    item->setIcon(0, CLiveTreeIcons::Get(CLiveTreeIcons::Group, 0));
    return item;
}

// Makes the group's item and, by calling itself, the items of missing parents above it. Returns 0
// when the item exists or was made, and a nonzero value when a parent can't be read or made. On
// success org.TreeItem is filled in, and the call for the child relies on that.
int COrganizationswnd::InsertGroupItem(ORG_INFO& org)
{
    // On other pages a filled TreeItem may be page 0's, so it says nothing about this tree and the
    // search decides.
    if (m_nPageIndex != 0) {
        if (QTreeWidgetItem* found = FindGroupItem(m_pRootGroupItem, org.ID)) {
            org.TreeItem = found;
            return 0;
        }
    } else if (org.TreeItem) {
        return 0;
    }
    QTreeWidgetItem* parentItem = nullptr;
    // A group that names itself as its parent is the root. This ends the recursion, and its item
    // goes to the top level and becomes the start of later group searches.
    if (org.OrgID != org.ID) {
        ORG_INFO parent;
        if (COrgDataStore::GetInstance()->GetOrgInfo(org.OrgID, parent) != 0)
            return -1;
        if (const int failed = InsertGroupItem(parent))
            return failed;
        parentItem = static_cast<QTreeWidgetItem*>(parent.TreeItem);
        if (!parentItem)
            return -1;
    }
    QTreeWidgetItem* item = MakeGroupItem(org);
    if (parentItem) {
        parentItem->addChild(item);
        parentItem->setExpanded(true);
    } else {
        m_pTree->addTopLevelItem(item);
        m_pRootGroupItem = item;
    }
    org.TreeItem = item;
    // Other pages fill in just the local copy. Storing it would replace page 0's pointer in the
    // shared record with an item of another tree.
    if (m_nPageIndex == 0)
        COrgDataStore::GetInstance()->ModifyOrg(org);
    return 0;
}

void COrganizationswnd::slot_AddGroupOrg(long lOrgID)
{
    ORG_INFO org;
    if (COrgDataStore::GetInstance()->GetOrgInfo(int(lOrgID), org) == 0)
        InsertGroupItem(org);
}

void COrganizationswnd::slot_EditGroup(long lID)
{
    ORG_INFO org;
    if (COrgDataStore::GetInstance()->GetOrgInfo(int(lID), org) != 0 || !org.TreeItem)
        return;
    QTreeWidgetItem* item = m_nPageIndex == 0 ? static_cast<QTreeWidgetItem*>(org.TreeItem)
                                              : FindGroupItem(m_pRootGroupItem, int(lID));
    if (!item)
        return;
    const QString name = LiveFieldText(org.OrgName, sizeof(org.OrgName));
    item->setText(0, name);
    item->setToolTip(0, name);
}

// The first argument is a group id here, in spite of its name, and is looked up among the groups.
void COrganizationswnd::slot_DeleteOrgItem(long lDevID, bool bDelete)
{
    if (QTreeWidgetItem* item = FindGroupItem(m_pRootGroupItem, int(lDevID)))
        slot_DeleteDevTreeItem(item, bDelete);
}

// Checks a drop in the tree, announces it through the host and then stores the new parent. No item
// is moved here; slot_DropDevice and slot_DropGroup do that on the pages.
void COrganizationswnd::slot_drag(QTreeWidgetItem* child, QTreeWidgetItem* father)
{
    const TREE_NODE_INFO* childNode = NodeInfo(child);
    const TREE_NODE_INFO* fatherNode = NodeInfo(father);
    // The target must be an ordinary group. Alarm outputs and groups of the other type get past
    // this line as the dragged item, but match neither branch below and so change nothing.
    if (!childNode || !fatherNode || childNode->NodeType == TreeNode_Channel || fatherNode->NodeType != TreeNode_Group)
        return;
    COrgDataStore* store = COrgDataStore::GetInstance();
    const int danale = store->GetOrgIdByName(Tr(LANGKEY("danale")).toUtf8().constData());
    const int aliCloud = store->GetOrgIdByName(Tr(LANGKEY("AliCloud")).toUtf8().constData());
    const int fatherId = int(fatherNode->ID);
    if (fatherId == danale || fatherId == aliCloud)
        return;
    CLiveViewHost* host = CLiveViewHost::Get();
    if (childNode->NodeType == TreeNode_Device) {
        LiveDeviceRef device = FetchLiveDevice(long(childNode->ID));
        // A device can't leave one of the two cloud groups, just as nothing can be dropped into
        // them. Dropping it on its present group ends here too.
        if (!device || device->OrgID == fatherId || device->OrgID == danale || device->OrgID == aliCloud)
            return;
        // Announced while the store still holds the old group, because slot_DropDevice on pages
        // other than 0 looks for the item in the group named by the stored OrgID. Storing first
        // would send that search to the new group.
        if (host)
            host->EmitDropDevice(long(device->ID), fatherId);
        // A full copy is changed and handed over, so the other fields of the record go back with
        // their present values.
        DEVICE_INFO copy(*device);
        copy.OrgID = fatherId;
        store->ModifyDevice(device->ID, &copy);
        if (host)
            host->RefreshLocalDeviceTable();
    } else if (childNode->NodeType == TreeNode_Group) {
        ORG_INFO org;
        // Moving a group below one of its own descendants would cut that branch off from the root
        // and turn it into a ring.
        if (store->GetOrgInfo(int(childNode->ID), org) != 0 || org.OrgID == fatherId || IsAncestorItem(child, father))
            return;
        if (host)
            host->EmitDropGroup(org.ID, fatherId);
        // The record is read again because handlers of the signal may have changed it, and writing
        // back the earlier copy would undo that.
        if (store->GetOrgInfo(int(childNode->ID), org) != 0)
            return;
        org.OrgID = fatherId;
        store->ModifyOrg(org);
    }
}

// Moves a group's item below another. The root has no parent and is refused, and so are a group
// dropped on itself or on a descendant. Taking a child out of its parent doesn't delete it, so its
// subtree and nodes move along unchanged.
void COrganizationswnd::slot_DropGroup(long nchildID, long nfatherID)
{
    ORG_INFO child;
    ORG_INFO father;
    COrgDataStore* store = COrgDataStore::GetInstance();
    if (store->GetOrgInfo(int(nchildID), child) != 0 || store->GetOrgInfo(int(nfatherID), father) != 0 ||
        !child.TreeItem || !father.TreeItem)
        return;
    const bool own = m_nPageIndex == 0;
    QTreeWidgetItem* childItem = own ? static_cast<QTreeWidgetItem*>(child.TreeItem)
                                     : FindGroupItem(m_pRootGroupItem, int(nchildID));
    QTreeWidgetItem* fatherItem = own ? static_cast<QTreeWidgetItem*>(father.TreeItem)
                                      : FindGroupItem(m_pRootGroupItem, int(nfatherID));
    if (!childItem || !fatherItem || childItem == fatherItem || IsAncestorItem(childItem, fatherItem) ||
        !childItem->parent())
        return;
    childItem->parent()->removeChild(childItem);
    fatherItem->addChild(childItem);
}

// Moves a device's item into a group on this page. Other pages find the item through the group
// still stored in the device record, so that record must not name the new group yet.
void COrganizationswnd::slot_DropDevice(long devId, long orgId)
{
    LiveDeviceRef device = FetchLiveDevice(devId);
    ORG_INFO org;
    if (!device || !device->TreeItem || COrgDataStore::GetInstance()->GetOrgInfo(int(orgId), org) != 0 || !org.TreeItem)
        return;
    const bool own = m_nPageIndex == 0;
    QTreeWidgetItem* item = own ? static_cast<QTreeWidgetItem*>(device->TreeItem)
                                : FindDeviceItem(int(devId), device->OrgID);
    QTreeWidgetItem* group = own ? static_cast<QTreeWidgetItem*>(org.TreeItem)
                                 : FindGroupItem(m_pRootGroupItem, int(orgId));
    if (!item || !group)
        return;
    // The item can stand in a group, at the top level, or in neither place. It must be taken out
    // of the old place first, because Qt does not add an item that still belongs somewhere.
    if (QTreeWidgetItem* parent = item->parent())
        parent->removeChild(item);
    else if (m_pTree->indexOfTopLevelItem(item) >= 0)
        m_pTree->takeTopLevelItem(m_pTree->indexOfTopLevelItem(item));
    group->addChild(item);
}

void COrganizationswnd::slot_RClickAddGroup()
{
    QMenu menu;
    QAction* add = menu.addAction(Tr(LANGKEY("LiveView.Add Group")));
    // This code works without a current item, so a first group can be added to an empty tree.
    add->setData(322);
    connect(&menu, &QMenu::triggered, this, &COrganizationswnd::Onmenutriggered);
    menu.exec(QCursor::pos());
}

// For a rename the dialog gets the id of the current item, so the item must be current before this
// is called. The call returns after the dialog has closed.
void COrganizationswnd::RunGroupDialog(bool rename)
{
    CVideoGroupAddDialog dialog(nullptr);
    if (rename) {
        dialog.SetRenameMode();
        if (const TREE_NODE_INFO* node = NodeInfo(m_pTree->currentItem()))
            dialog.m_nID = int(node->ID);
    }
    dialog.resize(320, 120);
    dialog.setModal(true);
    dialog.exec();
}

void COrganizationswnd::slot_AddGroup_click()
{
    RunGroupDialog(false);
}

void COrganizationswnd::slot_EditGroup_click()
{
    RunGroupDialog(true);
}

void COrganizationswnd::slot_DelGroup_click()
{
    // Asked before the node is read, since the tree can change while the question is open and a
    // pointer taken earlier could be dead by then.
    if (!Confirm(LANGKEY("LiveView.Are you sure to delete the groud?")))
        return;
    const TREE_NODE_INFO* node = NodeInfo(m_pTree->currentItem());
    ORG_INFO org;
    if (!node || COrgDataStore::GetInstance()->GetOrgInfo(int(node->ID), org) != 0)
        return;
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->DelGroupOrg(org);
}

// ---- Opening video ----

bool COrganizationswnd::Confirm(const char* key)
{
    // Returns true only if the box ends with 1; closing or cancelling it counts as no. Callers may
    // hold guards, but what they read from the window records before this call can have changed
    // when it returns.
    CInformation box;
    box.SetText(Tr(key));
    box.ShowCancelButton();
    // Declared after the box, so it ends first: the guards are taken again before the box is
    // destroyed and the caller goes on.
    CLiveWndGuard::Modal asking;
    return box.exec() == 1;
}

COrganizationswnd::ActiveWnd COrganizationswnd::ReadActiveWnd() const
{
    // Index, record and both flags are read under one guard, so they describe the same moment. The
    // result is a snapshot and does not follow later changes.
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    ActiveWnd active;
    // The mask keeps the subscript within 0 to 3; page 5 would read slot 1.
    active.index = context->ActiveLiveWnd[m_nPageIndex & 3];
    active.record = context->GetWndInfo(m_nPageIndex, active.index);
    if (active.record) {
        active.polled = context->TourRunning == 1 && active.record->wndKind == 3;
        active.recording = active.record->localRecording;
    }
    return active;
}

// Gives the first choice of stream, 1 for main and 2 for sub, and whether that choice is left
// automatic. Show modes 1 to 3 start with main. The tests after that overwrite each other, so
// their order is their rank.
void COrganizationswnd::StreamChoice(const DEVICE_INFO& device, int channel, bool deviceItem, int& stream,
                                     int& autoStream) const
{
    const int mode = CGlobalContext::GetInstance()->LiveShowMode;
    stream = (mode >= 1 && mode <= 3) ? 1 : 2;
    autoStream = 1;
    // The rank differs between the two kinds of item. With DevFac 4 and bIp 3, a device item ends
    // with stream 2 because bIp is tested last, while a channel item ends with stream 1 because
    // DevFac is.
    if (deviceItem) {
        if (device.DevFac == 4)
            stream = 1, autoStream = 0;
        if (device.bIp >= 3)
            stream = 2, autoStream = 0;
        return;
    }
    if (device.bIp >= 3)
        stream = 2, autoStream = 0;
    if (device.DevFac == 4)
        stream = 1, autoStream = 0;
    // Tested last, so a display channel gets the main stream whatever bIp says.
    if (COrgDataStore::GetInstance()->IsDisplayChannel(device.ID, channel))
        stream = 1, autoStream = 0;
}

// Works as a switch: a channel that is shown is closed, otherwise it is opened in the given
// window. Each question comes before the step it protects, so answering no leaves both the channel
// and the window as they were.
void COrganizationswnd::OpenOrCloseChannel(const DEVICE_INFO& device, int channel, int wnd, bool deviceItem)
{
    // Held over reading the records and calling the host; the questions asked on the way give it
    // up while they are open.
    CLiveWndGuard guard;
    CLiveViewHost* host = CLiveViewHost::Get();
    const bool recording = IsChannelRecording(device.ID, channel);
    if (IsChannelShown(device.ID, channel)) {
        if (recording && !Confirm(kRecordQuestion))
            return;
        if (host)
            host->CloseChannelVideo(device.ID, channel);
        return;
    }
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_nPageIndex, wnd);
    if (!record)
        return;
    const bool polled = CGlobalContext::GetInstance()->TourRunning == 1 && record->wndKind == 3;
    if (polled && !Confirm(kTourQuestion))
        return;
    // Either recording is reason enough to ask: the channel's own, which can run without a
    // picture, or the one in the window about to be reused.
    if ((recording || record->localRecording) &&
        !Confirm(kRecordQuestion))
        return;
    int stream = 2;
    int autoStream = 1;
    StreamChoice(device, channel, deviceItem, stream, autoStream);
    if (!host)
        return;
    host->OpenVideo(device.ID, channel, stream, WindowKey(wnd), 1, autoStream);
    // The window after the one just used becomes the active one, so opening channels one after
    // another fills the layout instead of replacing the same picture.
    host->EmitSetActiveWnd(WindowKey(wnd) + 1);
}

// Shared by double click and by dropping an item on a window. A drop means showing video, so
// logging in and switching alarm outputs are left to the double click.
void COrganizationswnd::OpenFromItem(QTreeWidgetItem* item, int wnd, bool dropped)
{
    const TREE_NODE_INFO* node = NodeInfo(item);
    if (!node)
        return;
    if (node->NodeType == TreeNode_Device) {
        LiveDeviceRef device = FetchLiveDevice(long(node->ID));
        if (!device)
            return;
        // These types open channel 0 from the device item. DevType 9 does so only when dropped,
        // because a double click on it is left to unfold its channels.
        const bool opensItself = device->DevType == 2 || device->DevType == 3 || (dropped && device->DevType == 9);
        if (opensItself) {
            OpenOrCloseChannel(*device, 0, wnd, true);
        } else if (!IsIpcStyle(device->DevType) && !dropped &&
                   COrgDataStore::GetInstance()->GetDevLoginState(device->ID) == 0) {
            if (CLiveViewHost* host = CLiveViewHost::Get())
                host->LoginDevice(device->ID);
        }
    } else if (node->NodeType == TreeNode_Channel) {
        if (LiveDeviceRef device = FetchLiveDevice(long(node->ID)))
            OpenOrCloseChannel(*device, int(node->Channel), wnd, false);
    } else if (node->NodeType == TreeNode_AlarmOut && !dropped) {
        if (CLiveViewHost* host = CLiveViewHost::Get())
            host->IoControl(int(node->ID), int(node->Channel), 1, node->State == 0);
    }
}

void COrganizationswnd::OnNMDblclkTree1(QModelIndex index)
{
    // The item is taken from the tree's current one, so a double click whose index differs from it
    // is ignored instead of opening something else.
    const QModelIndex current = m_pTree->currentIndex();
    if (!current.isValid() || current != index)
        return;
    OpenFromItem(m_pTree->currentItem(), ReadActiveWnd().index, false);
}

void COrganizationswnd::slot_DragEvent(QTreeWidgetItem* item, int window)
{
    OpenFromItem(item, window, true);
}

// Opens the permitted channels of the devices in the tree, filling windows of this page in order.
// A device takes part with new windows just once: FirstPlay is set afterwards, and later calls
// merely reopen channels that already have a window.
void COrganizationswnd::slot_PlayAll()
{
    // Before the records' lock: the pump hands over window states meanwhile.
    m_openAllPause();
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    CLiveViewHost* host = CLiveViewHost::Get();
    context->PlayAllCount = 0;
    // The next window to try. It runs on from device to device, so one device's channels follow
    // those of the one before.
    int next = 0;
    // Every device once, wherever it stands in the tree.
    std::vector<int> devices;
    // The ids are collected before any video is opened, so the loop below does not depend on the
    // tree staying unchanged while signals are sent.
    std::set<int> seen;
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
        const TREE_NODE_INFO* node = NodeInfo(*it);
        if (node && node->NodeType == TreeNode_Device && seen.insert(int(node->ID)).second)
            devices.push_back(int(node->ID));
    }
    CDeviceBatch batch;   // every device's first-play mark, saved once
    for (int devId : devices) {
        LiveDeviceRef device = FetchLiveDevice(devId);
        if (!device)
            continue;
        // The count grows over the devices handled so far and takes in permitted channels that are
        // already shown. The layout is enlarged when it has fewer windows than that.
        for (int ch = 0; ch < device->TotalChannel; ++ch)
            if (HasPreviewRight(LiveChannelKey(devId, ch), false) && IsChannelShown(devId, ch))
                ++context->PlayAllCount;
        if (context->LiveWndCount < context->PlayAllCount)
            emit sig_ChangeWndNum(context->PlayAllCount);
        const int stream = device->DevType == 9 ? 1 : 2;
        for (int ch = 0; ch < device->TotalChannel; ++ch) {
            if (!HasPreviewRight(LiveChannelKey(devId, ch), false))
                continue;
            // A channel that has a window is not given a second one. With Status 11 it is opened
            // again in the same place, under a key of page times 1000 plus window, so page 1 and
            // window 5 give 1005.
            if (CPlayWndInfo* shown = context->FindWndInfo(devId, ch)) {
                if (device->Status == 11) {
                    if (host)
                        host->OpenVideo(devId, ch, stream, shown->page * 1000 + shown->wndIndex, 1, 0);
                    ++next;
                }
                continue;
            }
            // Windows in state 1 are passed over. The search stops at the first other window, at a
            // missing record or at the end of the page.
            while (next < kPageWindows) {
                CPlayWndInfo* record = context->GetWndInfo(m_nPageIndex, next);
                if (!record || record->state != 1)
                    break;
                ++next;
            }
            // This goes on to the next channel instead of leaving the loop, because later channels
            // may still have a window to be reopened.
            if (device->FirstPlay || next >= kPageWindows)
                continue;
            if (host)
                host->OpenVideo(devId, ch, stream, WindowKey(next), 1, 0);
            ++next;
        }
        if (device->FirstPlay)
            continue;   // stored already: saving it again would search the device file once per device
        // The mark is set on a copy, as the fetched record is shared; ModifyDevice puts the
        // changed copy in the store.
        DEVICE_INFO copy(*device);
        copy.FirstPlay = 1;
        COrgDataStore::GetInstance()->ModifyDevice(devId, &copy);
    }
}

// Closes the channels below TotalChannel for each device in the tree, without checking which are
// open. A device that can't be fetched is passed over, and a second item of the same device is not
// handled again.
void COrganizationswnd::slot_StopPlayAll()
{
    CGlobalContext::GetInstance()->PlayAllCount = 0;
    CLiveViewHost* host = CLiveViewHost::Get();
    std::set<int> seen;
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
        const TREE_NODE_INFO* node = NodeInfo(*it);
        if (!node || node->NodeType != TreeNode_Device || !seen.insert(int(node->ID)).second)
            continue;
        LiveDeviceRef device = FetchLiveDevice(long(node->ID));
        for (int ch = 0; device && host && ch < device->TotalChannel; ++ch)
            host->CloseChannelVideo(device->ID, ch);
    }
}

// ---- Context menus and their actions ----

COrgTreeMenu::Result COrganizationswnd::MenuFor(QTreeWidgetItem* item) const
{
    const TREE_NODE_INFO* node = NodeInfo(item);
    if (!node)
        return {};
    COrgDataStore* store = COrgDataStore::GetInstance();
    COrgTreeMenu::Inputs in;
    in.node = *node;
    in.menuRights = CGlobalContext::GetInstance()->MenuRights;
    // Declared outside the branch so that its reference lasts until Build has returned; the inputs
    // carry just the bare pointer.
    LiveDeviceRef device;
    // A group's ID is not a device id, so no device or login state is looked up for it. The cloud
    // groups are known by their translated names, so the ids depend on the language in use.
    if (node->NodeType == TreeNode_Group) {
        in.danaleOrgId = store->GetOrgIdByName(Tr(LANGKEY("danale")).toUtf8().constData());
        in.aliCloudOrgId = store->GetOrgIdByName(Tr(LANGKEY("AliCloud")).toUtf8().constData());
    } else {
        device = FetchLiveDevice(long(node->ID));
        in.device = device.get();
        in.loginState = store->GetDevLoginState(int(node->ID));
    }
    return COrgTreeMenu::Build(in);
}

// The code travels in the action's data and comes back through Onmenutriggered while exec is still
// running, so the menu lives until the chosen action is done.
void COrganizationswnd::RunMenu(const COrgTreeMenu::Result& result)
{
    if (!result.show)
        return;
    QMenu menu;
    for (const COrgTreeMenu::Entry& entry : result.entries)
        menu.addAction(Tr(entry.key))->setData(entry.code);
    connect(&menu, &QMenu::triggered, this, &COrganizationswnd::Onmenutriggered);
    menu.exec(QCursor::pos());
}

void COrganizationswnd::slot_rightclick(QModelIndex index)
{
    // The tree made the clicked item current before it asked.
    if (m_pTree->currentIndex() == index)
        RunMenu(MenuFor(m_pTree->currentItem()));
}

void COrganizationswnd::Onmenutriggered(QAction* action)
{
    if (action)
        RunAction(action->data().toInt());
}

// Runs the action for a menu code on the current item. The node type is tested again for most
// codes, so a code that doesn't fit the item does nothing.
void COrganizationswnd::RunAction(int code)
{
    const TREE_NODE_INFO* current = NodeInfo(m_pTree->currentItem());
    // Comes before the test for a current item, since adding a group needs none.
    if (code == 322) {
        slot_AddGroup_click();
        return;
    }
    if (!current)
        return;
    // Copied because the actions can open dialogs, and the tree may delete the item and its node
    // in the meantime.
    const TREE_NODE_INFO node = *current;
    const ActiveWnd active = ReadActiveWnd();
    CLiveViewHost* host = CLiveViewHost::Get();
    // These actions need no device record or fetch what they need themselves. They return here, so
    // the ones for groups don't fail on the device lookup below.
    switch (code) {
    case 321:
        slot_DelGroup_click();
        return;
    case 323:
        slot_EditGroup_click();
        return;
    case 301:
        if (node.NodeType == TreeNode_Device)
            ActionSyncTime(int(node.ID));
        return;
    case 305:
        if (node.NodeType == TreeNode_Device && host)
            host->GetChannelName(int(node.ID));
        return;
    case 307:
    case 308:
        ActionOpenOne(node, code, active);
        return;
    default:
        break;
    }
    // Holds the device for the rest of the method, so the references handed to the actions stay
    // valid until they return.
    LiveDeviceRef device = FetchLiveDevice(long(node.ID));
    if (!device)
        return;
    const bool deviceItem = node.NodeType == TreeNode_Device;
    switch (code) {
    case 300:
        if (deviceItem)
            ActionRemoteConfig(device.get());
        break;
    case 302:
        if (deviceItem)
            ActionTalk(*device, code, node);
        break;
    case 303:
        if (node.NodeType == TreeNode_Channel)
            ActionTalk(*device, code, node);
        break;
    case 309:
    case 310:
    case 311:
        if (deviceItem)
            ActionOpenAll(*device, code);
        break;
    case 306:
        if (deviceItem && host)
            host->EditChannelNames(device->ID, device->TotalChannel);
        break;
    // Covers the ordinary channels; the extra ones from TotalChannel upwards are not touched.
    case 312:
        for (int ch = 0; deviceItem && host && ch < device->TotalChannel; ++ch)
            host->CloseChannelVideo(device->ID, ch);
        break;
    case 330:
        if (deviceItem && host)
            host->LoginDevice(device->ID);
        break;
    case 331:
        if (deviceItem && host)
            host->LogoutDevice(device->ID);
        break;
    case 332:
        if (deviceItem && host)
            host->RestartDevice(device->ID);
        break;
    default:
        break;
    }
}

void COrganizationswnd::ActionSyncTime(int devId)
{
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return;
    Inner_Msg_t msg;
    // Fields that are not set below go out as 0 instead of as leftover stack contents.
    std::memset(&msg, 0, sizeof(msg));
    msg.msgId = 278;
    msg.msgKind = MsgKind_Notify;
    msg.devId = uint32_t(devId);
    host->SendLogicMsg(msg);
}

void COrganizationswnd::ActionRemoteConfig(DEVICE_INFO* device)
{
    // The entry is only offered with the right, and the action asks for it again.
    if (!(CGlobalContext::GetInstance()->MenuRights & COrgTreeMenu::kConfigureRight))
        return;
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return;
    setCursor(Qt::WaitCursor);
    host->OpenRemoteConfig(device);
    setCursor(Qt::ArrowCursor);
}

// Starts the talk or, if the same one is running, stops it, which matches the text the menu
// showed. Code 302 talks to the device itself as kind 1 on channel 0; code 303 talks to the node's
// channel as kind 2.
void COrganizationswnd::ActionTalk(const DEVICE_INFO& device, int code, const TREE_NODE_INFO& node)
{
    CLiveViewHost* host = CLiveViewHost::Get();
    if (!host)
        return;
    const bool deviceTalk = code == 302;
    const int kind = deviceTalk ? 1 : 2;
    const int channel = deviceTalk ? 0 : int(node.Channel);
    // The table's size bounds the lookup, so a channel past its end counts as not running and is
    // not read.
    const bool running = deviceTalk ? device.DevTalkOn != 0
                                    : channel < int(sizeof(device.ChannelTalkOn)) && device.ChannelTalkOn[channel] != 0;
    if (running) {
        host->StopTalk(device.ID, channel);
        qDebug().noquote() << QStringLiteral("---StopDevTalk %1----").arg(kind);
        return;
    }
    host->StopAllSound();
    CGlobalContext* context = CGlobalContext::GetInstance();
    const int talkDevice = context->TalkDevice;
    const int talkChannel = context->TalkChannel;
    // One talk at a time: whatever talk runs elsewhere is stopped before this one starts.
    if (talkDevice != 0 && (talkDevice != device.ID || talkChannel != channel)) {
        host->StopTalk(talkDevice, talkChannel);
        qDebug().noquote() << QStringLiteral("--------StopDevTalk %1 id=%2 , channel=%3---------")
                                  .arg(kind)
                                  .arg(talkDevice)
                                  .arg(talkChannel);
        // Gives the stopped talk a second to end before the new one starts. The calling thread is
        // blocked meanwhile; without another talk there is no wait.
        QThread::msleep(1000);
    }
    host->StartTalk(device.ID, 2, kind, channel);
    qDebug().noquote() << QStringLiteral("---StartDevTalk %1----").arg(kind);
}

// Opens the channel with the chosen stream in the active window. If it already plays that stream
// it is closed instead, and if it plays the other one it is closed and opened anew. The questions
// come before the first close, so a no changes nothing.
void COrganizationswnd::ActionOpenOne(const TREE_NODE_INFO& node, int code, const ActiveWnd& active)
{
    CLiveViewHost* host = CLiveViewHost::Get();
    const int devId = int(node.ID);
    const int channel = int(node.Channel);
    const int stream = code == 307 ? 1 : 2;
    const std::string key = LiveChannelKey(devId, channel).toStdString();
    LIVE_STREAM_ENTRY entry;
    const bool open = COrgDataStore::GetInstance()->GetStreamEntry(key, entry) && entry.OpenFlag == 1;
    const bool recording = IsChannelRecording(devId, channel);
    const char* recordText = kRecordQuestion;
    const char* tourText = kTourQuestion;
    if (open && entry.Stream == stream) {
        if (recording && !Confirm(recordText))
            return;
        if (host)
            host->CloseChannelVideo(devId, channel);
        return;
    }
    if (!open && !active.record)
        return;
    if (active.polled && !Confirm(tourText))
        return;
    // For a channel that is not open its own recording doesn't matter, as nothing of it gets
    // closed. The recording in the window to be taken over counts in both cases.
    const bool askRecord = open ? (recording || active.recording) : active.recording;
    if (askRecord && !Confirm(recordText))
        return;
    if (!host)
        return;
    if (open)
        host->CloseChannelVideo(devId, channel);
    if (!active.record)
        return;
    host->OpenVideo(devId, channel, stream, WindowKey(active.index), 1, 0);
    // The active window moves on after a newly opened channel and after a change to stream 2. A
    // change to stream 1 leaves it where it is.
    if (!open || code == 308)
        host->EmitSetActiveWnd(WindowKey(active.index) + 1);
}

// Puts the device's permitted channels into the windows of the active screen, beginning at the
// active window. Codes 310 and 311 fix the stream to 1 and 2, while 309 takes it from the show
// mode.
void COrganizationswnd::ActionOpenAll(const DEVICE_INFO& device, int code)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    CLiveViewHost* host = CLiveViewHost::Get();
    int permitted = 0;
    for (int ch = 0; ch < device.TotalChannel; ++ch)
        if (HasPreviewRight(LiveChannelKey(device.ID, ch), false))
            ++permitted;
    if (permitted > context->LiveWndCount)
        emit sig_ChangeWndNum(permitted);
    // Read after the signal, because its handler can change the layout. A count of 0 would also
    // divide by zero below.
    const int count = context->LiveWndCount;
    if (count <= 0 || !host)
        return;
    const int start = ReadActiveWnd().index;
    // The first window of the screen that holds the active one: with 4 windows per screen and
    // window 5 active this is 4, and the screen covers 4 to 7.
    const int first = (start / count) * count;
    int stream = code == 310 ? 1 : 2;
    int autoStream = 0;
    if (code == 309) {
        const int mode = context->LiveShowMode;
        stream = (mode >= 1 && mode <= 3) ? 1 : 2;
        autoStream = 1;
        if (device.bIp >= 3)
            stream = 2, autoStream = 0;
    }
    int current = start;
    for (int ch = 0; ch < device.TotalChannel; ++ch) {
        if (!HasPreviewRight(LiveChannelKey(device.ID, ch), false))
            continue;
        // Closed first, so that a channel already shown in another window or with another stream
        // starts anew in the window chosen here.
        host->CloseChannelVideo(device.ID, ch);
        host->OpenVideo(device.ID, ch, stream, WindowKey(current), 1, autoStream);
        // Stepping stays inside the active window's screen of the layout.
        current = current + 1 >= std::min(first + count, kPageWindows) ? first : current + 1;
        // Back at the screen's first window the loop ends, so nothing opened here is overwritten.
        // With start 5 and first 4, windows 5, 6 and 7 are used. The page's end cuts a screen
        // short: with 64 windows and start 70, the step after 74 goes back to 64.
        if (current == first)
            break;
    }
    // The variable has already stepped past the last window used, so no 1 is added here, unlike in
    // the single channel methods. Code 311 leaves the active window alone.
    if (code != 311)
        host->EmitSetActiveWnd(WindowKey(current));
}
