/*
 * Runs a query pane of the playback page: a tree of groups, devices and channels, the search
 * conditions below it, and the searches made from both. Tree items carry their kind, number and
 * device in data roles, which the lookups rely on. In the device pane the ticked channels collect
 * in m_ticked, oldest first, and a search turns them into one condition or into a list that
 * SendNextQuery works through one at a time. The local pane instead asks the record file manager
 * directly for the tree's current channel. Results and selections leave the pane as signals.
 */
#include "CPlaybackMenuwnd.h"

#include <cstring>
#include <memory>
#include <set>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CLiveTreeIcons.h"
#include "CPlaybackPrompt.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CPlayWndInfo.h"
#include "logic/CDecodeChannel.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CPlaybackHandle.h"
#include "logic/CPlaybackStore.h"
#include "store/COrgDataStore.h"
#include "store/CRecordFileManager.h"
#include "store/DeviceConfigRecords.h"
#include "store/DeviceInfo.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CSearchEdit.h"
#include "widgets/COrgTreeItems.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// A device record of the data store, released when it goes out of scope.
struct DeviceRef {
    explicit DeviceRef(long id) : device(COrgDataStore::GetInstance()->GetDeviceInfo(int(id))) {}
    ~DeviceRef()
    {
        if (device)
            device->Release();
    }
    // A copy would release the same record a second time in its destructor.
    DeviceRef(const DeviceRef&) = delete;
    DeviceRef& operator=(const DeviceRef&) = delete;
    DEVICE_INFO* operator->() const { return device; }
    explicit operator bool() const { return device != nullptr; }
    DEVICE_INFO* device;
};

// The reads are bounded by the field size, so a name that fills its array without a closing zero
// is still read correctly. A device without a name is shown by its address.
QString DeviceTitle(const DEVICE_INFO* device)
{
    const QString name = QString::fromUtf8(device->DevName, int(strnlen(device->DevName, sizeof device->DevName)));
    return name.isEmpty() ? QString::fromUtf8(device->Adress, int(strnlen(device->Adress, sizeof device->Adress)))
                          : name;
}

// A null item gives -1, so the result of currentItem() can be passed in without a check.
int Kind(const QTreeWidgetItem* item)
{
    return item ? item->data(0, CPlaybackMenuwnd::kKindRole).toInt() : -1;
}

// An invisible picture takes the same room as a real one, so the texts in the list line up.
QIcon TransparentIcon(int width)
{
    QPixmap picture(width, 24);
    picture.fill(Qt::transparent);
    return QIcon(picture);
}

// The code is stored as the combo entry's data and is not yet the type a query uses;
// RecordTypeOfListCode translates it. Entries with local false are left out of the local pane.
struct RecordTypeItem {
    const char* key;
    int code;
    const char* picture;
    bool local;
};

// The order here is the order in the list. The local pane skips codes 0 and 5, so there an entry's
// index differs from its code: Manual Record has index 1 but code 2. That is why the type is read
// from the item data and not from the index.
const RecordTypeItem kRecordTypes[] = {
    {LANGKEY("PlayBack.All Records"), 0, nullptr, false},
    {LANGKEY("PlayBack.Time Records"), 1, "/Playback/Normal.png", true},
    {LANGKEY("PlayBack.Manual Record"), 2, "/Playback/Manual.png", true},
    {LANGKEY("PlayBack.Alarm Sensor"), 3, "/Playback/Alarm.png", true},
    {LANGKEY("PlayBack.Montion Record"), 4, "/Playback/MotionDetect.png", true},
    {LANGKEY("PlayBack.Intelligent Record"), 5, "/Playback/Intelligent.png", false},
    {LANGKEY("PlayBack.SMD"), 6, "/Playback/SMD.png", true},
    {LANGKEY("PlayBack.Advance AI"), 7, "/Playback/AI.png", true},
};

// A picture search for one channel uses the record type plus this offset, so type 4 becomes 24.
constexpr int kPictureOffset = 20;
// A picture search over several channels uses this one type, whichever entry the list shows.
constexpr int kMultiPictureType = 9;
constexpr qlonglong kPlaybackRightBit = 2;

}  // namespace

CPlaybackMenuwnd::CPlaybackMenuwnd(QWidget* parent, int mode) : QWidget(parent), m_mode(mode)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Needed before ApplyConditionStyle, which writes the colour into the button's style sheet.
    m_textColour = context->Style == 1 ? QStringLiteral("#ebebeb") : QStringLiteral("#000000");
    BuildForm();
    ApplyConditionStyle();
    m_rdoRecord->setChecked(true);
    // setChecked does not emit clicked, and nothing is connected yet, so the slot is called by
    // hand to set the record mode.
    rdoRecord_click();
    FillRecordTypes();
    m_finish->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));

    ORG_INFO org;
    COrgDataStore* store = COrgDataStore::GetInstance();
    // The groups may come in any order, because AddOrg creates missing ancestors itself and
    // returns the existing item for a group already added.
    for (int found = store->GetFirstOrg(org); found == 0; found = store->GetNextOrg(org))
        AddOrg(org.ID);
    m_timerId = startTimer(1000);

    QObject* main = CMainWindowLink::Get();
    if (m_mode == kDevicePane) {
        for (DEVICE_INFO* device = store->GetFirstDevice(); device; device = store->GetNextDevice()) {
            // The id and login state are read before Release, since the record must not be touched
            // afterwards. slot_InsertDevice then takes a reference of its own.
            const long id = device->ID;
            // The device pane starts with the devices that are logged in; the two signals
            // connected below add and remove devices as they log in and out.
            const bool loggedIn = device->LoginHandleNow() != 0;
            device->Release();
            if (loggedIn)
                slot_InsertDevice(id);
        }
        if (main) {
            // The main window is known here only as a QObject, so these connections go by
            // signature text. A renamed slot or changed parameter type still compiles and fails
            // only at run time.
            connect(main, SIGNAL(sig_LoginDevice(long)), this, SLOT(slot_insertDeviceToPlaybackDlg(long)));
            connect(main, SIGNAL(sig_LogoutDevice(long, long)), this, SLOT(slot_delDeviceToPlaybackDlg(long, long)));
        }
    } else {
        // In the shortened local list index 1 is Manual Record. The change signal is not connected
        // yet; the call of slot_OnChangeType further down picks the choice up.
        m_cmbRecordType->setCurrentIndex(1);
        m_btnSearchResults->hide();
        m_spacebtn->show();
        m_labStreamType->hide();
        m_cmbStreamType->hide();
        // The local pane searches recorded files and needs no login, so it lists the store's
        // devices whether or not they are logged in.
        for (DEVICE_INFO* device = store->GetFirstDevice(); device; device = store->GetNextDevice()) {
            const long id = device->ID;
            device->Release();
            slot_InsertDevice(id);
        }
        m_tree->expandAll();
        if (main) {
            connect(main, SIGNAL(sig_AddDevice(long)), this, SLOT(slot_InsertDevice(long)));
            connect(main, SIGNAL(sig_LoginDevice(long)), this, SLOT(slot_UpDateDevice(long)));
        }
    }
    // The list was filled and set before its signal was connected, so the type is worked out once
    // by hand: 0 in the device pane, 4 for Manual Record in the local pane.
    slot_OnChangeType(m_cmbRecordType->currentIndex());
    ConnectMainWindow();
    // The search button is switched through a signal, so that an emission from another thread is
    // queued to this widget's thread instead of touching the button there.
    connect(this, &CPlaybackMenuwnd::sig_EnableSearch, this, &CPlaybackMenuwnd::slot_EnableSearch);
}

CPlaybackMenuwnd::~CPlaybackMenuwnd()
{
    killTimer(m_timerId);
}

void CPlaybackMenuwnd::BuildForm()
{
    setObjectName(QStringLiteral("CPlaybackMenuwnd"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_btnDevicetree = new QPushButton(Tr("PlayBack.Device Tree"), this);
    m_btnDevicetree->setObjectName(QStringLiteral("btnDevicetree"));
    m_btnDevicetree->setFixedHeight(40);
    outer->addWidget(m_btnDevicetree);
    auto* treeFrame = new QFrame(this);
    treeFrame->setObjectName(QStringLiteral("frameDevicetree"));
    treeFrame->setFrameShape(QFrame::StyledPanel);
    treeFrame->setFrameShadow(QFrame::Raised);
    treeFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* treeLayout = new QVBoxLayout(treeFrame);
    treeLayout->setSpacing(6);
    treeLayout->setContentsMargins(11, 11, 11, 11);
    m_lineSearch = new CSearchEdit(treeFrame);
    m_lineSearch->setObjectName(QStringLiteral("lineSearch"));
    m_lineSearch->setMinimumHeight(23);
    m_tree = new QTreeWidget(treeFrame);
    m_tree->setObjectName(QStringLiteral("Backtree"));
    m_tree->setHeaderLabel(QStringLiteral("1"));
    m_tree->setHeaderHidden(true);
    m_tree->setMouseTracking(true);
    m_lineSearch->SetTreeWidget(m_tree);
    treeLayout->addWidget(m_lineSearch);
    treeLayout->addWidget(m_tree);
    outer->addWidget(treeFrame);

    m_btnQueryCondition = new QPushButton(Tr("PlayBack.Query Condition"), this);
    m_btnQueryCondition->setObjectName(QStringLiteral("btnQueryCondition"));
    m_btnQueryCondition->setFixedHeight(40);
    outer->addWidget(m_btnQueryCondition);
    m_frameQueryCondition = new QFrame(this);
    m_frameQueryCondition->setObjectName(QStringLiteral("frameQueryCondition"));
    m_frameQueryCondition->setMaximumHeight(260);
    m_frameQueryCondition->setFrameShape(QFrame::StyledPanel);
    m_frameQueryCondition->setFrameShadow(QFrame::Raised);
    auto* conditions = new QVBoxLayout(m_frameQueryCondition);
    conditions->setSpacing(3);
    conditions->setContentsMargins(11, 11, 11, 2);
    auto* options = new QWidget(m_frameQueryCondition);
    options->setObjectName(QStringLiteral("PICWnd"));
    auto* optionRow = new QHBoxLayout(options);
    optionRow->setSpacing(15);
    optionRow->setContentsMargins(11, 11, 11, 11);
    m_rdoRecord = new QRadioButton(Tr("PlayBack.Record"), options);
    m_rdoRecord->setObjectName(QStringLiteral("rdoRecord"));
    m_rdoPicture = new QRadioButton(Tr("PlayBack.Picture"), options);
    m_rdoPicture->setObjectName(QStringLiteral("rdoPicture"));
    optionRow->addStretch();
    optionRow->addWidget(m_rdoRecord);
    optionRow->addWidget(m_rdoPicture);
    optionRow->addStretch();
    conditions->addWidget(options);
    // Returns the label so that the caller can keep it. Only the stream type label is kept,
    // because it is hidden and shown later; the others are owned by their frame.
    auto label = [&](const char* key, const char* name) {
        auto* text = new QLabel(Tr(key), m_frameQueryCondition);
        text->setObjectName(QString::fromLatin1(name));
        text->setMinimumHeight(23);
        conditions->addWidget(text);
        return text;
    };
    label(LANGKEY("PlayBack.Record Type:"), "labRecordType");
    m_cmbRecordType = new QComboBox(m_frameQueryCondition);
    m_cmbRecordType->setObjectName(QStringLiteral("cmbRecordType"));
    m_cmbRecordType->setMinimumHeight(23);
    m_cmbRecordType->setIconSize(QSize(24, 24));
    conditions->addWidget(m_cmbRecordType);
    m_labStreamType = label(LANGKEY("PlayBack.Stream Type:"), "labStreamType");
    m_cmbStreamType = new QComboBox(m_frameQueryCondition);
    m_cmbStreamType->setObjectName(QStringLiteral("cmbStreamType"));
    m_cmbStreamType->setMinimumHeight(23);
    m_cmbStreamType->setIconSize(QSize(24, 24));
    conditions->addWidget(m_cmbStreamType);
    label(LANGKEY("PlayBack.Start Time:"), "labStartTime");
    m_start = new DefDateTimeEdit(m_frameQueryCondition);
    m_start->setObjectName(QStringLiteral("dateTimeEditStart"));
    conditions->addWidget(m_start);
    label(LANGKEY("PlayBack.Finish Time:"), "labFinishTime");
    m_finish = new DefDateTimeEdit(m_frameQueryCondition);
    m_finish->setObjectName(QStringLiteral("dateTimeEditFinish"));
    conditions->addWidget(m_finish);
    outer->addWidget(m_frameQueryCondition);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("frame"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setSpacing(0);
    barRow->setContentsMargins(11, 7, 11, 9);
    m_spacebtn = new QLabel(bar);
    m_spacebtn->setObjectName(QStringLiteral("spacebtn"));
    m_spacebtn->setFixedSize(75, 23);
    m_spacebtn->hide();
    m_btnSearch = new QPushButton(Tr("PlayBack.Search"), bar);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setFixedSize(75, 23);
    m_btnSearchResults = new QPushButton(Tr("PlayBack.Results"), bar);
    m_btnSearchResults->setObjectName(QStringLiteral("btnSearchResults"));
    m_btnSearchResults->setFixedSize(75, 23);
    barRow->addWidget(m_spacebtn);
    barRow->addStretch();
    barRow->addWidget(m_btnSearch);
    barRow->addStretch();
    barRow->addWidget(m_btnSearchResults);
    outer->addWidget(bar);
}

void CPlaybackMenuwnd::FillRecordTypes()
{
    const QString skin = CGlobalContext::GetInstance()->ResourcePath;
    for (const RecordTypeItem& item : kRecordTypes) {
        // All Records and Intelligent Record are the entries left out of the local pane.
        if (m_mode == kLocalPane && !item.local)
            continue;
        const QIcon icon = item.picture ? QIcon(QPixmap(skin + item.picture).scaled(24, 24)) : TransparentIcon(24);
        m_cmbRecordType->addItem(icon, Tr(item.key), item.code);
    }
    // The order matters: slot_btnSearch stores the index itself as the stream type, so 0 is the
    // main stream and 1 the sub stream.
    m_cmbStreamType->addItem(TransparentIcon(24), Tr("PlayBack.Main Stream"));
    m_cmbStreamType->addItem(TransparentIcon(24), Tr("PlayBack.Sub Stream"));
}

// Called after the lists and the tree have been filled, so that filling them does not run the
// slots connected here.
void CPlaybackMenuwnd::ConnectMainWindow()
{
    CMainWindowLink::FollowOrgChanges(this);
    if (QObject* main = CMainWindowLink::Get())
        connect(main, SIGNAL(sig_RefreshChannelName(long)), this, SLOT(slot_RefreshChannelName(long)));
    connect(m_btnQueryCondition, &QPushButton::clicked, this, &CPlaybackMenuwnd::btnQueryCondition_click);
    connect(m_btnSearchResults, &QPushButton::clicked, this, &CPlaybackMenuwnd::btnSearchResults_click);
    connect(m_rdoRecord, &QRadioButton::clicked, this, &CPlaybackMenuwnd::rdoRecord_click);
    connect(m_rdoPicture, &QRadioButton::clicked, this, &CPlaybackMenuwnd::rdoPicture_click);
    connect(m_btnSearch, &QPushButton::clicked, this, &CPlaybackMenuwnd::slot_btnSearch);
    connect(m_tree, &QTreeWidget::itemChanged, this, &CPlaybackMenuwnd::slot_itemChange);
    connect(m_tree, &QTreeWidget::itemClicked, this, &CPlaybackMenuwnd::slot_itemClick);
    connect(m_cmbRecordType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CPlaybackMenuwnd::slot_OnChangeType);
    connect(m_start, &QDateTimeEdit::dateChanged, this, &CPlaybackMenuwnd::slot_DataChange);
    connect(m_finish, &QDateTimeEdit::dateChanged, this, &CPlaybackMenuwnd::slot_DataChange);
}

// The tree ----------------------------------------------------------------------------------

QTreeWidgetItem* CPlaybackMenuwnd::FindOrgItem(long orgId) const
{
    // The kind is compared as well as the number, because a device or channel can carry the same
    // number as a group.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (Kind(*it) == kOrgItem && (*it)->data(0, kIdRole).toLongLong() == orgId)
            return *it;
    return nullptr;
}

// Returns the group's item, creating it and its missing ancestors from the top down. For group 5
// under group 2 under root 1 it calls itself for 2 and then 1, and creates 1, 2 and 5 in that
// order. The result is null when the store does not know the group or one of its ancestors.
QTreeWidgetItem* CPlaybackMenuwnd::AddOrg(long orgId)
{
    if (QTreeWidgetItem* existing = FindOrgItem(orgId))
        return existing;
    ORG_INFO org;
    if (COrgDataStore::GetInstance()->GetOrgInfo(int(orgId), org) != 0)
        return nullptr;
    QTreeWidgetItem* item = nullptr;
    // A group that names itself as its parent is the root, and this is where the recursion ends.
    if (org.OrgID == org.ID) {
        item = new QTreeWidgetItem(m_tree);
        // RemoveItem recognises the root by this pointer and keeps it.
        m_rootItem = item;
    } else {
        QTreeWidgetItem* parent = AddOrg(org.OrgID);
        if (!parent)
            return nullptr;
        item = new QTreeWidgetItem(parent);
    }
    const QString name = QString::fromUtf8(org.OrgName, int(strnlen(org.OrgName, sizeof org.OrgName)));
    item->setText(0, name);
    item->setToolTip(0, name);
    item->setData(0, kKindRole, kOrgItem);
    item->setData(0, kIdRole, qlonglong(org.ID));
    item->setIcon(0, CLiveTreeIcons::Get(CLiveTreeIcons::Group, 0));
    return item;
}

// The group the store gives for the device decides where to look; orgId counts only when the store
// no longer has the device, as after a deletion. Only the direct children of that group are
// searched, so an item still sitting under another group is not found.
QTreeWidgetItem* CPlaybackMenuwnd::FindDeviceItem(long devId, long orgId) const
{
    DeviceRef device(devId);
    QTreeWidgetItem* org = FindOrgItem(device ? device->OrgID : orgId);
    for (int i = 0; org && i < org->childCount(); ++i) {
        QTreeWidgetItem* child = org->child(i);
        if (Kind(child) == kDeviceItem && child->data(0, kIdRole).toLongLong() == devId)
            return child;
    }
    return nullptr;
}

void CPlaybackMenuwnd::AddDeviceUnder(QTreeWidgetItem* orgItem, DEVICE_INFO* device)
{
    auto* item = new QTreeWidgetItem(orgItem);
    const QString title = DeviceTitle(device);
    item->setText(0, title);
    item->setToolTip(0, title);
    item->setData(0, kKindRole, kDeviceItem);
    item->setData(0, kIdRole, qlonglong(device->ID));
    item->setIcon(0, CLiveTreeIcons::Get(CLiveTreeIcons::Recorder, 0));
    // Comes last, because it reads the device id back from the item's data.
    slot_refreshChannel(item);
}

// Rights are looked up by a text key of device and 0-based channel: the first channel of device 12
// is "12:0".
bool CPlaybackMenuwnd::HasPlaybackRight(long devId, int channel) const
{
    return CGlobalContext::GetInstance()->HasChannelRight(QStringLiteral("%1:%2").arg(devId).arg(channel),
                                                          kPlaybackRightBit);
}

// The table holds 64 names. A channel beyond it, an empty name or a null table gives the word for
// channel followed by the number counted from 1, so channel 64 ends in 65.
QString CPlaybackMenuwnd::ChannelText(const VG_CHANNELNAME_CFG* names, int channel)
{
    QString text;
    if (names && channel < 64)
        text = QString::fromUtf8(names->Channels[channel].Name,
                                 int(strnlen(names->Channels[channel].Name, sizeof names->Channels[channel].Name)));
    return text.isEmpty() ? QStringLiteral("%1%2").arg(Tr("PlayBack.Channel")).arg(channel + 1) : text;
}

void CPlaybackMenuwnd::slot_RefreshChannelName(long devId)
{
    QTreeWidgetItem* item = FindDeviceItem(devId);
    VG_CHANNELNAME_CFG names{};
    // Without names from the store the present texts stay as they are.
    if (!item || COrgDataStore::GetInstance()->GetChannelNames(int(devId), names) != 0)
        return;
    // The number comes from the item and not from i, since channels without the playback right
    // leave gaps in the numbering.
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setText(0, ChannelText(&names, item->child(i)->data(0, kIdRole).toInt()));
}

// Brings the channel items in line with the device's channel count and the user's rights, while
// items that stay keep their ticks. With four channels, items 0, 1 and 5 and no right for channel
// 1, items 5 and 1 are removed and then 2 and 3 are added.
void CPlaybackMenuwnd::slot_refreshChannel(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const long devId = long(item->data(0, kIdRole).toLongLong());
    DeviceRef device(devId);
    if (!device)
        return;
    const int total = device->TotalChannel;
    // Channels are matched by number, so a channel the user may not play never shifts the others.
    std::set<int> kept;
    // Runs backwards, because taking a child out shifts the ones behind it.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        const int channel = child->data(0, kIdRole).toInt();
        // insert reports false for a number already kept, so of two items with the same channel
        // only the later one stays.
        if (channel < total && HasPlaybackRight(devId, channel) && kept.insert(channel).second) {
            child->setData(0, kDeviceRole, qlonglong(devId));
            child->setData(0, kKindRole, kChannelItem);
            continue;
        }
        // Has to come before the delete, as m_ticked holds plain pointers to the items.
        DropTicked(child);
        delete item->takeChild(i);
    }
    VG_CHANNELNAME_CFG names{};
    const bool haveNames = COrgDataStore::GetInstance()->GetChannelNames(int(devId), names) == 0;
    for (int channel = 0; channel < total; ++channel) {
        if (kept.count(channel) || !HasPlaybackRight(devId, channel))
            continue;
        // Made without a parent, so setting its data and check state sends no itemChanged; the
        // item enters the tree complete.
        auto* child = new QTreeWidgetItem;
        child->setText(0, ChannelText(haveNames ? &names : nullptr, channel));
        child->setData(0, kIdRole, channel);
        child->setData(0, kDeviceRole, qlonglong(devId));
        child->setData(0, kKindRole, kChannelItem);
        child->setIcon(0, CLiveTreeIcons::Get(CLiveTreeIcons::Channel, 1));
        // Setting a check state is what gives the item its box. The local pane works with the
        // current item and gets none.
        if (m_mode == kDevicePane)
            child->setCheckState(0, Qt::Unchecked);
        // Finds the place before the first higher channel, which keeps the numbers ascending: with
        // items 0 and 3, channel 2 goes in at position 1.
        int at = 0;
        while (at < item->childCount() && item->child(at)->data(0, kIdRole).toInt() < channel)
            ++at;
        item->insertChild(at, child);
    }
}

// Must run before a channel item is deleted, otherwise the next search would follow a dangling
// pointer. An item that is not listed does no harm.
void CPlaybackMenuwnd::DropTicked(QTreeWidgetItem* item)
{
    QMutexLocker lock(&m_tickLock);
    m_ticked.removeAll(item);
}

void CPlaybackMenuwnd::RemoveItem(QTreeWidgetItem* item)
{
    // Children go one by one, so that each ticked channel below leaves m_ticked first. Deleting
    // the item alone would destroy them with it and leave their pointers in the list.
    while (item->childCount() > 0)
        RemoveItem(item->child(0));
    DropTicked(item);
    // The root is emptied but not deleted, so m_rootItem stays valid.
    if (item != m_rootItem)
        delete item;
}

void CPlaybackMenuwnd::slot_insertDeviceToPlaybackDlg(long id)
{
    slot_InsertDevice(id);
}

void CPlaybackMenuwnd::slot_delDeviceToPlaybackDlg(long id, long orgId)
{
    slot_DelDevice(id, orgId);
}

void CPlaybackMenuwnd::slot_InsertDevice(long lID)
{
    DeviceRef device(lID);
    // A device already in the tree is not added twice, for instance when it logs in again.
    if (!device || FindDeviceItem(lID))
        return;
    if (QTreeWidgetItem* org = AddOrg(device->OrgID))
        AddDeviceUnder(org, device.device);
}

void CPlaybackMenuwnd::slot_DelDevice(long lID, long lOrgID)
{
    // The group is passed along for a device the store has already dropped; without it the item
    // could not be found.
    if (QTreeWidgetItem* item = FindDeviceItem(lID, lOrgID))
        RemoveItem(item);
}

void CPlaybackMenuwnd::slot_UpDateDevice(long id)
{
    QTreeWidgetItem* item = FindDeviceItem(id);
    DeviceRef device(id);
    if (!item || !device)
        return;
    const QString title = DeviceTitle(device.device);
    if (item->text(0) != title) {
        item->setText(0, title);
        item->setToolTip(0, title);
    }
    // Runs even when the title is unchanged, since the channel count or the rights may differ.
    slot_refreshChannel(item);
}

void CPlaybackMenuwnd::slot_DropDevice(long id, long orgId)
{
    QTreeWidgetItem* org = FindOrgItem(orgId);
    QTreeWidgetItem* item = nullptr;
    // The whole tree is searched, because FindDeviceItem looks under the group the store names,
    // and that can already be the new one while the item still sits under the old.
    for (QTreeWidgetItemIterator it(m_tree); *it && !item; ++it)
        if (Kind(*it) == kDeviceItem && (*it)->data(0, kIdRole).toLongLong() == id)
            item = *it;
    if (org && item && item->parent())
        COrgTreeItems::MoveGroup(m_tree, item, org);
}

void CPlaybackMenuwnd::slot_DelGroup(long orgId)
{
    QTreeWidgetItem* item = FindOrgItem(orgId);
    if (!item)
        return;
    // Another top-level item is taken out of the tree before RemoveItem deletes it. The root is
    // left in place and only loses its children.
    if (!item->parent() && item != m_rootItem)
        m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(item));
    RemoveItem(item);
}

void CPlaybackMenuwnd::slot_UpDateGroup(long orgId)
{
    QTreeWidgetItem* item = FindOrgItem(orgId);
    ORG_INFO org;
    if (item && COrgDataStore::GetInstance()->GetOrgInfo(int(orgId), org) == 0)
        item->setText(0, QString::fromUtf8(org.OrgName, int(strnlen(org.OrgName, sizeof org.OrgName))));
}

void CPlaybackMenuwnd::slot_AddGroupOrg(long orgId)
{
    AddOrg(orgId);
}

void CPlaybackMenuwnd::slot_DropGroup(long nchildID, long nfatherID)
{
    QTreeWidgetItem* child = FindOrgItem(nchildID);
    QTreeWidgetItem* father = FindOrgItem(nfatherID);
    // A group without a parent is at the top of the tree and cannot be moved under another.
    if (child && father && child->parent())
        COrgTreeItems::MoveGroup(m_tree, child, father);
}

// Ticks, options, condition area ---------------------------------------------------------------

void CPlaybackMenuwnd::slot_itemChange(QTreeWidgetItem* item, int)
{
    // itemChanged also comes for text and icon changes. For a channel these change nothing below,
    // because its tick and the list already agree.
    if (m_mode != kDevicePane || Kind(item) != kChannelItem)
        return;
    // Filled under the lock but unticked after it, because setCheckState re-enters this slot,
    // which takes the same lock. By then the item is off the list, so the nested call finds it
    // neither listed nor ticked and does nothing.
    QTreeWidgetItem* untick = nullptr;
    {
        QMutexLocker lock(&m_tickLock);
        const bool ticked = item->checkState(0) == Qt::Checked;
        const bool listed = m_ticked.contains(item);
        if (listed && !ticked) {
            m_ticked.removeAll(item);
        } else if (!listed && ticked) {
            // When the list is full the oldest tick gives way to the new one, so the number of
            // ticks stays within kMaxTicked.
            if (m_ticked.size() >= kMaxTicked)
                untick = m_ticked.takeFirst();
            m_ticked.append(item);
        }
    }
    // Unticking comes back through this slot.
    if (untick)
        untick->setCheckState(0, Qt::Unchecked);
}

void CPlaybackMenuwnd::slot_itemClick(QTreeWidgetItem* item, int)
{
    // The answer is taken under the lock and used after it, so that the receivers of the signals
    // sent by slot_chanelListChange do not run while it is held.
    bool show = false;
    {
        QMutexLocker lock(&m_tickLock);
        show = m_ticked.contains(item) && item->checkState(0) == Qt::Checked;
    }
    if (show)
        slot_chanelListChange(item);
}

void CPlaybackMenuwnd::rdoRecord_click()
{
    // The local pane keeps its stream type controls hidden, whichever kind is chosen.
    if (m_mode == kDevicePane) {
        m_labStreamType->show();
        m_cmbStreamType->show();
    }
    m_picture = 0;
    // The comparison makes repeated clicks harmless: 23 goes back to 3, and a further click leaves
    // 3 alone.
    if (m_recordType >= kPictureOffset)
        m_recordType -= kPictureOffset;
}

void CPlaybackMenuwnd::rdoPicture_click()
{
    m_labStreamType->hide();
    m_cmbStreamType->hide();
    m_picture = 1;
    // Adds the offset only once: 3 becomes 23, and a second click on the same button leaves it
    // there.
    if (m_recordType < kPictureOffset)
        m_recordType += kPictureOffset;
}

// Turns the code of a list entry into the type a query carries. The first four differ: Time
// Records has code 1 and type 3, Alarm Sensor has code 3 and type 1. Codes from 5 to 7 stay the
// same, and anything else, including 0 for All Records, gives 0.
int CPlaybackMenuwnd::RecordTypeOfListCode(int code)
{
    switch (code) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    case 5: return 5;
    case 6: return 6;
    case 7: return 7;
    default: return 0;
    }
}

void CPlaybackMenuwnd::slot_OnChangeType(int index)
{
    // An index of -1, for an empty list, has no item data and so gives type 0. The picture offset
    // is added again here because the type is worked out afresh.
    m_recordType = RecordTypeOfListCode(m_cmbRecordType->itemData(index).toInt()) + (m_picture ? kPictureOffset : 0);
}

void CPlaybackMenuwnd::btnQueryCondition_click()
{
    m_conditionOpen = !m_conditionOpen;
    m_frameQueryCondition->setVisible(m_conditionOpen);
    ApplyConditionStyle();
}

void CPlaybackMenuwnd::ApplyConditionStyle()
{
    const QString skin = CGlobalContext::GetInstance()->ResourcePath;
    const QString normal = m_conditionOpen ? QStringLiteral("/Playback/checkitem.png")
                                           : QStringLiteral("/Playback/uncheckitem.png");
    const QString hover = m_conditionOpen ? QStringLiteral("/Playback/checkitem_hover.png")
                                          : QStringLiteral("/Playback/uncheckitem_hover.png");
    // The closed state uses the dimmer colour, while hovering shows the full text colour in both
    // states.
    const QString colour = m_conditionOpen ? m_textColour : m_dimColour;
    m_btnQueryCondition->setStyleSheet(QStringLiteral("QPushButton{border-image: url(") + skin + normal +
                                       ");color:" + colour + ";}QPushButton:hover{border-image: url(" + skin +
                                       hover + ");color:" + m_textColour + ";}");
}

void CPlaybackMenuwnd::btnSearchResults_click()
{
    emit sig_ShowSearchResults();
}

void CPlaybackMenuwnd::slot_EnableSearch(bool enable)
{
    m_btnSearch->setEnabled(enable);
}

// Keeps both edits on one day, as CheckRange demands. Picking 3 May in either edit moves the other
// to 3 May and leaves its time of day alone.
void CPlaybackMenuwnd::slot_DataChange(QDate date)
{
    for (DefDateTimeEdit* edit : {m_start, m_finish}) {
        if (edit->date() == date)
            continue;
        // Without the blocker, setting the other edit would send dateChanged and run this slot
        // again from inside itself.
        const QSignalBlocker quiet(edit);
        edit->setDateTime(QDateTime(date, edit->time()));
    }
}

// Conditions and searches ---------------------------------------------------------------------

bool CPlaybackMenuwnd::CheckRange()
{
    // The range is kept in members because the conditions, RangeText and the signals that show
    // results use it after this check.
    m_begin = m_start->dateTime();
    m_end = m_finish->dateTime();
    // Compared in whole seconds, and equal times are refused too, so a search covers at least one
    // second.
    if (m_begin.toSecsSinceEpoch() >= m_end.toSecsSinceEpoch()) {
        CPlaybackPrompt::Inform(this, Tr("PlayBack.End time earlier than the start time!"));
        return false;
    }
    if (m_begin.date() != m_end.date()) {
        CPlaybackPrompt::Inform(this, Tr("PlayBack.Start time and end times need to be on the same day!"));
        return false;
    }
    return true;
}

bool CPlaybackMenuwnd::BuildSingleCondition()
{
    if (!CheckRange())
        return false;
    QTreeWidgetItem* channel = nullptr;
    // The device pane takes the oldest tick, the local pane the tree's current item, which must be
    // a channel and not a device or group.
    if (m_mode == kDevicePane) {
        QMutexLocker lock(&m_tickLock);
        if (!m_ticked.isEmpty())
            channel = m_ticked.first();
    } else if (Kind(m_tree->currentItem()) == kChannelItem) {
        channel = m_tree->currentItem();
    }
    if (!channel) {
        CPlaybackPrompt::Inform(this, Tr("PlayBack.Please select one channel to search!"));
        return false;
    }
    // Emptying the list makes GetQueryId fall back to m_condition, so ids of an earlier search
    // over several channels are no longer handed out.
    m_block.list.clear();
    const long devId = long(channel->data(0, kDeviceRole).toLongLong());
    DeviceRef device(devId);
    if (!device)
        return false;
    // Clears what the previous search left, including its query id and address.
    std::memset(&m_condition, 0, sizeof m_condition);
    m_condition.devID = int32_t(devId);
    m_condition.channelNo = channel->data(0, kIdRole).toInt();
    m_condition.startTime = uint32_t(m_begin.toSecsSinceEpoch());
    m_condition.endTime = uint32_t(m_end.toSecsSinceEpoch());
    // The type already contains the picture offset, unlike in BuildMultiConditions, which puts a
    // fixed type in its place.
    m_condition.recordType = m_recordType;
    m_condition.maxRows = kMaxRecords;
    m_condition.bPicture = uint8_t(m_picture);
    // Copies one byte less than the field holds; the zero left by memset closes even an address
    // that fills it.
    std::strncpy(m_condition.ip, device->Adress, sizeof m_condition.ip - 1);
    if (m_mode == kLocalPane) {
        // The id is drawn here because a local search does not pass through SendSingle, which
        // draws it for the device pane.
        m_condition.nSource = 1;
        m_condition.nQueryID = uint32_t(CGlobalContext::GetInstance()->NextSequence());
    }
    return true;
}

bool CPlaybackMenuwnd::BuildMultiConditions()
{
    if (!CheckRange())
        return false;
    QList<QTreeWidgetItem*> ticked;
    {
        QMutexLocker lock(&m_tickLock);
        // The list is copied, so the prompt and the loop below run without holding the lock.
        ticked = m_ticked;
    }
    if (ticked.isEmpty()) {
        CPlaybackPrompt::Inform(this, Tr("PlayBack.Please select channel to search!"));
        return false;
    }
    m_block.list.clear();
    // With pictures of type Manual Record, several channels are asked for with type 9, where a
    // single one would use 24.
    const int type = m_picture ? kMultiPictureType : m_recordType;
    for (QTreeWidgetItem* channel : ticked) {
        DeviceRef device(long(channel->data(0, kDeviceRole).toLongLong()));
        // A channel whose device has left the store is skipped, so the list can be shorter than
        // the ticks or even empty. SendCondition copes with an empty list by enabling the search
        // button again.
        if (!device)
            continue;
        // The query id stays 0 until SendCondition draws one, which marks the entry as not yet
        // asked.
        RECORD_QUERY_COND condition{};
        condition.devID = device->ID;
        condition.channelNo = channel->data(0, kIdRole).toInt();
        condition.startTime = uint32_t(m_begin.toSecsSinceEpoch());
        condition.endTime = uint32_t(m_end.toSecsSinceEpoch());
        condition.recordType = type;
        condition.maxRows = kMaxRecords;
        condition.bPicture = uint8_t(m_picture);
        condition.bDevFlag = device->LoginHandleNow() != 0 ? 1 : 0;
        std::strncpy(condition.ip, device->Adress, sizeof condition.ip - 1);
        m_block.list.push_back(condition);
    }
    return true;
}

// Works on the ids and the m_multi flag of the previous search, so it has to run before either is
// overwritten by the new one.
void CPlaybackMenuwnd::ClearPreviousResults()
{
    CPlaybackStore* store = CPlaybackStore::GetInstance();
    if (m_mode == kLocalPane) {
        store->DelRecordResult(m_condition.nQueryID);
        emit sig_ClearResult();
        return;
    }
    if (m_multi) {
        for (const RECORD_QUERY_COND& condition : m_block.list)
            store->DelRecordResult(condition.nQueryID);
    } else {
        store->DelRecordResult(m_condition.nQueryID);
    }
}

QString CPlaybackMenuwnd::RangeText() const
{
    return QStringLiteral("%1-%2")
        .arg(m_begin.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")), m_end.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
}

void CPlaybackMenuwnd::SendCondition(int index)
{
    // An index outside the list ends the search. This also covers a list that came out empty,
    // where the button would otherwise stay disabled.
    if (index < 0 || size_t(index) >= m_block.list.size()) {
        emit sig_EnableSearch(true);
        return;
    }
    RECORD_QUERY_COND& condition = m_block.list[size_t(index)];
    // Each condition gets its own id only when its turn comes. With three channels, slot_btnSearch
    // sends entry 0, two calls of SendNextQuery send entries 1 and 2, and the third enables the
    // button.
    condition.nQueryID = uint32_t(CGlobalContext::GetInstance()->NextSequence());
    m_block.current = index;
    // QueryRecordFile is given only the id, so the condition is stored under that id first.
    CPlaybackStore::GetInstance()->SetQueryCondition(condition.nQueryID, &condition);
    m_lastQueryId = condition.nQueryID;
    CPlaybackHandle::GetInstance()->QueryRecordFile(condition.nQueryID, false);
}

void CPlaybackMenuwnd::SendSingle()
{
    // Same order as in SendCondition: a fresh id, the condition stored under it, then the query.
    m_condition.nQueryID = uint32_t(CGlobalContext::GetInstance()->NextSequence());
    CPlaybackStore::GetInstance()->SetQueryCondition(m_condition.nQueryID, &m_condition);
    m_lastQueryId = m_condition.nQueryID;
    CPlaybackHandle::GetInstance()->QueryRecordFile(m_condition.nQueryID, false);
}

void CPlaybackMenuwnd::slot_btnSearch()
{
    // Comes first, while the ids and m_multi still describe the last search.
    ClearPreviousResults();
    if (m_mode == kLocalPane) {
        SearchLocal();
        return;
    }
    CPlaybackStore::GetInstance()->streamType = uint32_t(m_cmbStreamType->currentIndex());
    int ticked = 0;
    {
        QMutexLocker lock(&m_tickLock);
        ticked = m_ticked.size();
    }
    // Two or more ticks make a list search; one tick, or none, goes to the single search, which
    // prompts when there is no channel.
    m_multi = ticked >= 2;
    // Stays disabled while queries are outstanding, which keeps a second search from starting
    // meanwhile. SendNextQuery enables it again through the signal after the last one; a condition
    // that cannot be built enables it at once.
    m_btnSearch->setEnabled(false);
    if (!(m_multi ? BuildMultiConditions() : BuildSingleCondition())) {
        m_btnSearch->setEnabled(true);
        return;
    }
    if (m_multi)
        SendCondition(0);
    else
        SendSingle();
    QTreeWidgetItem* first = nullptr;
    {
        QMutexLocker lock(&m_tickLock);
        first = m_ticked.value(0);
    }
    if (first) {
        // slot_ShowLastQueryResult starts from the current item, so the first ticked channel is
        // made current here.
        m_tree->setCurrentItem(first);
        // The last argument tells the kind of search: 0 for one channel of a device, 2 for
        // several, and 1 for the local search below.
        emit sig_Searched(long(first->data(0, kDeviceRole).toLongLong()), first->data(0, kIdRole).toInt(), RangeText(),
                          m_multi ? 2 : 0);
    }
}

// Runs the whole search before returning, without the playback handle: the file manager fills the
// rows and the result goes out as a signal.
void CPlaybackMenuwnd::SearchLocal()
{
    if (!BuildSingleCondition())
        return;
    // The rows live on the heap, and the trailing brackets set them to zero.
    std::unique_ptr<RECORD_FILE_INFO[]> records(new RECORD_FILE_INFO[size_t(m_condition.maxRows)]());
    const int found = CRecordFileManager::GetInstance()->QueryRecordFiles(m_condition, records.get(), m_condition.maxRows);
    if (found > 0) {
        VG_Record_Result_Info result{};
        result.count = found;
        // The result only borrows the rows. They are freed right after the emission, so a receiver
        // has to copy them while the signal is being handled, and a queued connection would read
        // freed memory.
        result.records = records.get();
        emit sig_InsertRecords(result);
    } else {
        CPlaybackPrompt::Inform(this, Tr(m_picture ? "PlayBack.There is no picture!" : "PlayBack.There is no record!"));
    }
    records.reset();
    QTreeWidgetItem* current = m_tree->currentItem();
    if (Kind(current) == kChannelItem) {
        emit sig_Searched(long(current->data(0, kDeviceRole).toLongLong()), current->data(0, kIdRole).toInt(),
                          RangeText(), 1);
        // Sent after sig_Searched, and only when there is something to show.
        if (found > 0)
            emit sig_ShowSearchResults();
    }
}

// To be called once the current query is finished. It sends the next entry of a list search, or
// enables the search button when none is left or the search had a single condition.
void CPlaybackMenuwnd::SendNextQuery()
{
    if (m_multi && size_t(m_block.current + 1) < m_block.list.size())
        SendCondition(m_block.current + 1);
    else
        emit sig_EnableSearch(true);
}

// An index inside the list gives that entry's id, which is 0 while it has not been sent. After a
// single search the list is empty: GetQueryId(0, false) then gives the id of m_condition, and
// GetQueryId(0, true) gives 0.
unsigned int CPlaybackMenuwnd::GetQueryId(int index, bool listOnly) const
{
    if (index >= 0 && size_t(index) < m_block.list.size())
        return m_block.list[size_t(index)].nQueryID;
    if (!listOnly && m_block.list.empty())
        return m_condition.nQueryID;
    return 0;
}

// Fills one entry per ticked channel that has search results and returns their number. The array
// behind out needs room for kMaxTicked entries. On a return of 0 the user has already been told
// why.
int CPlaybackMenuwnd::BuildTimePlayList(Time_Play_Info_t* out, int hour, int minute, int second, bool& multi)
{
    multi = false;
    // All three times are put on the day of the start edit; the finish edit gives only its time of
    // day. Called with 8, 30, 0 and a finish of 10:00:00, every entry runs from 08:30:00 to
    // 10:00:00 of that day.
    const QDate day = m_start->date();
    const uint32_t dayStart = uint32_t(QDateTime(day, QTime(0, 0)).toSecsSinceEpoch());
    const uint32_t from = uint32_t(QDateTime(day, QTime(hour, minute, second)).toSecsSinceEpoch());
    const uint32_t end = uint32_t(QDateTime(day, m_finish->time()).toSecsSinceEpoch());
    // A starting point at or after the finish time is refused, as 10:00:00 would be in that
    // example.
    if (from >= end) {
        CPlaybackPrompt::Inform(this, Tr("PlayBack.The set time is error!"));
        return 0;
    }
    QList<QTreeWidgetItem*> ticked;
    {
        QMutexLocker lock(&m_tickLock);
        ticked = m_ticked;
    }
    if (ticked.isEmpty()) {
        CPlaybackPrompt::Inform(this, Tr("PlayBack.Please select channel to play!"));
        return 0;
    }
    int count = 0;
    for (QTreeWidgetItem* item : ticked) {
        // Keeps the writes inside the caller's array.
        if (count >= kMaxTicked)
            break;
        const long devId = long(item->data(0, kDeviceRole).toLongLong());
        const int channel = item->data(0, kIdRole).toInt();
        DeviceRef device(devId);
        // Only channels with a stored record result can be played, so the count may be lower than
        // the number of ticks.
        if (!device || !CPlaybackStore::GetInstance()->HasRecordResult(uint32_t(devId), uint32_t(channel)))
            continue;
        Time_Play_Info_t& entry = out[count++];
        entry.unused1 = 0;
        entry.dayStart = dayStart;
        entry.begin = from;
        entry.end = end;
        entry.devId = uint32_t(devId);
        entry.channel = uint32_t(channel);
    }
    // Decided by the entries filled, not by the ticks: three ticked channels of which one has been
    // searched give a single playback.
    multi = count >= 2;
    if (count == 0)
        CPlaybackPrompt::Inform(this, Tr("PlayBack.Please make sure you have searched the record!"));
    return count;
}

// Showing results -------------------------------------------------------------------------------

void CPlaybackMenuwnd::slot_chanelListChange(QTreeWidgetItem* pItem)
{
    if (Kind(pItem) != kChannelItem)
        return;
    const long devId = long(pItem->data(0, kDeviceRole).toLongLong());
    const int channel = pItem->data(0, kIdRole).toInt();
    DeviceRef device(devId);
    if (!device)
        return;
    // Looks for the channel's query in the list of the last search over several channels. After a
    // single search that list is empty and nothing is sent.
    for (const RECORD_QUERY_COND& condition : m_block.list) {
        if (condition.devID != devId || condition.channelNo != channel)
            continue;
        // An id of 0 means the channel's query has not been sent yet, so the shown result is
        // cleared instead of keeping another channel's.
        if (condition.nQueryID >= 1)
            emit sig_chanelListChange(devId, channel, m_begin, m_end, int(condition.nQueryID));
        else
            emit sig_ClearResult();
    }
}

void CPlaybackMenuwnd::slot_ShowLastQueryResult()
{
    QTreeWidgetItem* current = m_tree->currentItem();
    if (Kind(current) != kChannelItem)
        return;
    const long devId = long(current->data(0, kDeviceRole).toLongLong());
    DeviceRef device(devId);
    if (!device)
        return;
    // After a search over several channels the id depends on the channel and is looked up in the
    // list; after a single one it is in m_condition.
    if (m_multi) {
        slot_chanelListChange(current);
        return;
    }
    emit sig_chanelListChange(devId, m_condition.channelNo, m_begin, m_end, int(m_condition.nQueryID));
}

// Turns a fraction of the recording into thousandths, so 0.256 gives 256. A value outside the
// range goes to the start and is not clamped to the nearer end: 1.2 gives 0, not 1000.
int CPlaybackMenuwnd::PositionOfPlayPos(double pos)
{
    const int value = int(pos * 1000.0);
    return value > 1000 || value < 0 ? 0 : value;
}

void CPlaybackMenuwnd::timerEvent(QTimerEvent* event)
{
    // Timers other than the pane's own belong to the base class.
    if (event->timerId() != m_timerId)
        return QWidget::timerEvent(event);
    CGlobalContext* context = CGlobalContext::GetInstance();
    const int window = context->ActivePlaybackWnd;
    CPlayWndInfo* record = context->GetPlaybackWndInfo(window);
    // Only the active window is followed, and only while its record is in state 3; other windows
    // send no position from here.
    if (!record || record->state != 3)
        return;
    // Decode channels are numbered from kPortBase upwards, one for each window.
    CDecodeChannel* channel = CDecodeChannelManager::GetInstance()->GetChannel(window + CPlaybackHandle::kPortBase);
    if (!channel)
        return;
    // The last argument marks the value as a position in thousandths and not as a time.
    emit sig_setWndPose(window, (unsigned long)(PositionOfPlayPos(channel->GetPlayPos(0))), false);
}
