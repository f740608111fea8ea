/*
 * Drives the live page's device tree over a filled store and compares the items it shows and the
 * requests it sends. The store holds the groups, devices and login states; the trees read it when
 * they are built and follow the main window's signals afterwards, so a test changes the store
 * first and then builds a tree or emits a signal. Requests to open, close, log in or talk reach
 * the recording host as text lines, and Take() hands over those since the last call, which is why
 * order and leftovers matter in the comparisons. CGlobalContext is one shared instance, so SetUp
 * puts its window, talk and rights fields back before the tests run.
 */
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>

#include "COrganizationswnd.h"
#include "LiveStoreFixture.h"
#include "LockProbe.h"
#include "FakeMainWindow.h"
#include "RecordingHost.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CMainWindowLink.h"

namespace {

class OrgTreeFixture : public LiveStoreFixture {
protected:
    void SetUp() override
    {
        LiveStoreFixture::SetUp();
        CGlobalContext* context = CGlobalContext::GetInstance();
        // Sets the low sixteen right bits, so menu actions pass their right check until a test
        // narrows the mask, as the remote configuration test does.
        context->MenuRights = 0xffff;
        // The open-all numbers rest on this count: a run starting at window 5 has 16 - 5 = 11
        // windows left.
        context->LiveWndCount = 16;
        context->LiveShowMode = 0;
        context->TourRunning = 0;
        context->TalkDevice = 0;
        context->TalkChannel = 0;
        // The records outlive a test. One left with state 1 would count as occupied and shift the
        // windows that play-all picks.
        for (int page = 0; page < 4; ++page) {
            context->ActiveLiveWnd[page] = 0;
            for (int wnd = 0; wnd < 75; ++wnd)
                if (CPlayWndInfo* record = context->GetWndInfo(page, wnd))
                    record->state = 0, record->localRecording = false, record->wndKind = 0;
        }
        hall = AddOrg("Hall", 0);
    }
    int AddOrg(const char* name, int parent)
    {
        ORG_INFO org;
        // On the way in OrgID carries the parent's id, with 0 for the top level; the new group's
        // own id is the return value. Reading a group back gives the parent in this field too,
        // which the drag test uses.
        org.OrgID = parent;
        std::strncpy(org.OrgName, name, sizeof(org.OrgName) - 1);
        return store->AddOrg(org);
    }
    int AddDevice(const char* name, int org, int channels, int devType = 0, bool loggedIn = false)
    {
        DEVICE_INFO device;
        std::strncpy(device.DevName, name, sizeof(device.DevName) - 1);
        std::snprintf(device.Adress, sizeof(device.Adress), "10.0.0.%d", ++address);
        device.OrgID = org;
        device.TotalChannel = channels;
        device.DevType = devType;
        device.LoginHandle = loggedIn ? 77 : 0;
        const int id = store->AddDevice(&device, false);
        // The login state is kept by device id, so it can be set only after the store has given
        // one. State 2 is the one on which the trees list channels.
        if (loggedIn)
            store->SetDevLoginState(id, 2);
        return id;
    }
    void Change(int id, const std::function<void(DEVICE_INFO&)>& edit)
    {
        // The id must exist, since the result is used unchecked. The record is given back with
        // Release() as soon as it is copied, so the edit works on a private copy and reaches the
        // store through ModifyDevice alone.
        DEVICE_INFO* device = store->GetDeviceInfo(id);
        DEVICE_INFO copy(*device);
        device->Release();
        edit(copy);
        store->ModifyDevice(id, &copy);
    }
    void NotifyLogin(int id, int state)
    {
        // The message below carries the device id but no login state, so the store must hold the
        // new state before the signal goes out.
        store->SetDevLoginState(id, state);
        Inner_Msg_t msg;
        std::memset(&msg, 0, sizeof(msg));
        msg.msgId = 1;
        msg.msgKind = MsgKind_Notify;
        msg.devId = uint32_t(id);
        emit main.sig_OnLogicMsgNotify(msg);
    }
    void SetShown(int id, int channel, bool shown)
    {
        // Marks a channel as open in the store's stream table under the key "device:channel", with
        // channels counted from 0. No window record is touched, so this is enough to make a double
        // click close instead of open.
        LIVE_STREAM_ENTRY entry;
        entry.OpenFlag = shown ? 1 : 0;
        entry.Stream = 2;
        store->SetStreamEntry(QStringLiteral("%1:%2").arg(id).arg(channel).toStdString(), entry);
    }
    static QTreeWidgetItem* Find(COrganizationswnd& tree, const QString& text)
    {
        // Searches at any depth and returns the first exact match, so a text used twice, such as
        // "Channel1" under two devices, is ambiguous. A missing text gives null.
        const auto found = tree.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QStringList Children(QTreeWidgetItem* item)
    {
        QStringList texts;
        // A null item yields an empty list, so a missing parent fails the comparison instead of
        // crashing the test.
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }
    void Select(COrganizationswnd& tree, const QString& text) { tree.Tree()->setCurrentItem(Find(tree, text)); }

    int hall = 0;
    int address = 0;
};

TEST_F(OrgTreeFixture, APageBuiltLaterShowsTheStoresGroupsDevicesAndChannels)
{
    const int gate = AddDevice("Gate", hall, 2, 0, true);
    // The extra channel follows the two ordinary ones: channels 0 and 1 are taken, so "Remote
    // Control" is expected with channel 2.
    Change(gate, [](DEVICE_INFO& d) { d.ExtraChannel = 1, d.DevFac = 3, d.AlarmOutChannel = 1; });
    AddDevice("", hall, 4);
    COrganizationswnd page0(0);
    COrganizationswnd page2(2);
    for (COrganizationswnd* tree : {&page0, &page2}) {
        QTreeWidgetItem* hallItem = Find(*tree, "Hall");
        ASSERT_NE(hallItem, nullptr);
        EXPECT_EQ(Children(hallItem), (QStringList{"Gate", "10.0.0.2"})) << "an empty name shows the address";
        EXPECT_EQ(Children(Find(*tree, "Gate")),
                  (QStringList{"Channel1", "Channel2", "Remote Control", "Alarm Output1"}));
        const TREE_NODE_INFO* node = COrganizationswnd::NodeInfo(Find(*tree, "Gate")->child(2));
        EXPECT_EQ(node->NodeType, uint32_t(TreeNode_Channel));
        EXPECT_EQ(node->Channel, 2u);
        EXPECT_EQ(Find(*tree, "Gate")->data(0, ROLE_DEVICE_CLASS).toInt(), 1);
    }
    // Both trees show the device, but its record has a single TreeItem. It must still point into
    // page 0 although page 2 was built later.
    DEVICE_INFO* device = store->GetDeviceInfo(gate);
    EXPECT_EQ(device->TreeItem, Find(page0, "Gate")) << "page 0 keeps the reference";
    device->Release();
}

TEST_F(OrgTreeFixture, LoginsMakeOneSetOfChannelsAndLogoutsRemoveThem)
{
    const int ipc = AddDevice("Door", hall, 1, 2);
    const int nvr = AddDevice("Yard", hall, 3);
    SetShown(nvr, 1, true);
    COrganizationswnd tree(0);
    // The login is reported twice on purpose: the second message must not append another three
    // channels.
    NotifyLogin(nvr, 2);
    NotifyLogin(nvr, 2);
    NotifyLogin(ipc, 2);
    EXPECT_EQ(Children(Find(tree, "Yard")), (QStringList{"Channel1", "Channel2", "Channel3"}));
    EXPECT_TRUE(Find(tree, "Yard")->isExpanded());
    EXPECT_EQ(Find(tree, "Door")->childCount(), 0) << "an IPC stands for its only channel";
    EXPECT_FALSE(Find(tree, "Door")->isExpanded());
    // A logout takes the channels away but leaves the device item itself in the tree.
    NotifyLogin(nvr, 0);
    EXPECT_EQ(Find(tree, "Yard")->childCount(), 0);
    EXPECT_NE(Find(tree, "Yard"), nullptr);
}

TEST_F(OrgTreeFixture, NoPreviewRightHidesTheDeviceAndTheChannel)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->CurrentUser = QStringLiteral("guard");
    context->ChannelRights.clear();
    const int gate = AddDevice("Gate", hall, 2, 0, true);
    const int back = AddDevice("Back", hall, 2, 0, true);
    // The lowest bit is the preview right. Gate's channels give 1 & 3 = 1, so it stays; Back's
    // give 1 & 2 = 0, so the whole device is hidden even though its first channel alone has the
    // right.
    context->ChannelRights.insert(QStringLiteral("%1:0").arg(gate), QStringLiteral("1"));
    context->ChannelRights.insert(QStringLiteral("%1:1").arg(gate), QStringLiteral("3"));
    context->ChannelRights.insert(QStringLiteral("%1:0").arg(back), QStringLiteral("1"));
    context->ChannelRights.insert(QStringLiteral("%1:1").arg(back), QStringLiteral("2"));
    COrganizationswnd tree(0);
    EXPECT_EQ(Children(Find(tree, "Gate")), (QStringList{"Channel1", "Channel2"}));
    EXPECT_EQ(Find(tree, "Back"), nullptr) << "the device mask is the AND of its channels";
}

TEST_F(OrgTreeFixture, AddedDevicesStandAtTheTopAndOtherPagesDoNotFindThem)
{
    COrganizationswnd page0(0);
    COrganizationswnd page1(1);
    // Stored under Hall after both trees were built, so the trees learn of it from the signal. The
    // new item stands at the top level until the drop signal moves it under its group.
    const int cam = AddDevice("Cam", hall, 2);
    emit main.sig_AddDevice(cam);
    ASSERT_NE(Find(page0, "Cam"), nullptr);
    EXPECT_EQ(Find(page0, "Cam")->parent(), nullptr);
    NotifyLogin(cam, 2);
    EXPECT_EQ(Find(page0, "Cam")->childCount(), 2);
    // Page 1 has the item as well, but the login adds channels on page 0 alone.
    EXPECT_EQ(Find(page1, "Cam")->childCount(), 0);
    emit main.sig_DropDevice(cam, hall);
    EXPECT_EQ(Find(page0, "Cam")->parent(), Find(page0, "Hall"));
    emit main.sig_DelDevTreeItem(cam, true);
    EXPECT_EQ(Find(page0, "Cam"), nullptr);
}

TEST_F(OrgTreeFixture, DraggingMovesDevicesAndGroupsButNeverIntoTheirOwnSubgroups)
{
    const int yard = AddOrg("Yard", hall);
    const int shed = AddOrg("Shed", yard);
    const int gate = AddDevice("Gate", hall, 1);
    // The cloud groups exist, so the root group takes drops.
    AddOrg("danale", 0);
    AddOrg("AliCloud", 0);
    COrganizationswnd tree(0);
    tree.slot_drag(Find(tree, "Gate"), Find(tree, "Yard"));
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("dropdevice %1 %2").arg(gate).arg(yard), "devicetable"}));
    DEVICE_INFO* device = store->GetDeviceInfo(gate);
    EXPECT_EQ(device->OrgID, yard);
    device->Release();
    // Shed lies inside Yard, so this move would make Yard its own descendant. It is refused, as is
    // the cloud group as a target for Gate, and neither attempt sends a request.
    tree.slot_drag(Find(tree, "Yard"), Find(tree, "Shed"));
    tree.slot_drag(Find(tree, "Gate"), Find(tree, "danale"));
    EXPECT_TRUE(host.Take().isEmpty());
    // Moving a subgroup upwards is allowed: Shed leaves Yard and becomes a direct child of Hall.
    tree.slot_drag(Find(tree, "Shed"), Find(tree, "Hall"));
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("dropgroup %1 %2").arg(shed).arg(hall)}));
    ORG_INFO org;
    store->GetOrgInfo(shed, org);
    EXPECT_EQ(org.OrgID, hall);
}

TEST_F(OrgTreeFixture, GroupSignalsAddRenameAndDeleteItemsOnEveryPage)
{
    COrganizationswnd page0(0);
    COrganizationswnd page3(3);
    const int yard = AddOrg("Yard", hall);
    emit main.sig_AddGroupOrg(yard);
    ORG_INFO org;
    // Reads the stored group first, so that ModifyOrg changes the name and keeps the parent. The
    // edit signal carries just the id, hence the store is updated before it.
    store->GetOrgInfo(yard, org);
    std::strcpy(org.OrgName, "Back yard");
    store->ModifyOrg(org);
    emit main.sig_EditGroupOrg(yard);
    for (COrganizationswnd* tree : {&page0, &page3}) {
        ASSERT_NE(Find(*tree, "Back yard"), nullptr);
        EXPECT_EQ(Find(*tree, "Back yard")->parent(), Find(*tree, "Hall"));
    }
    // Removing Hall's item takes its subgroup along, on both pages.
    emit main.sig_DelOrgItem(hall, true);
    EXPECT_EQ(Find(page0, "Back yard"), nullptr);
    EXPECT_EQ(Find(page3, "Hall"), nullptr);
    store->GetOrgInfo(hall, org);
    EXPECT_EQ(org.TreeItem, nullptr) << "the reference goes with the item";
}

TEST_F(OrgTreeFixture, DoubleClickOpensInTheActiveWindowOrClosesWhatIsShown)
{
    const int nvr = AddDevice("Yard", hall, 3, 0, true);
    const int away = AddDevice("Away", hall, 2);
    COrganizationswnd tree(1);
    // Window keys are page * 1000 + window, so window 4 of page 1 is 1004. After the opening the
    // next window, 1005, becomes active.
    CGlobalContext::GetInstance()->ActiveLiveWnd[1] = 4;
    QTreeWidgetItem* channel = Find(tree, "Channel2");
    tree.Tree()->setCurrentItem(channel);
    tree.OnNMDblclkTree1(tree.Tree()->currentIndex());
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("open %1:1 stream 2 key 1004 kind 1 auto 1").arg(nvr), "active 1005"}));
    SetShown(nvr, 1, true);
    tree.OnNMDblclkTree1(tree.Tree()->currentIndex());
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("close %1:1").arg(nvr)}));
    // Away is not logged in, so the double click asks for a login. Yard is logged in and adds no
    // line, which leaves a single request for both clicks.
    Select(tree, "Away");
    tree.OnNMDblclkTree1(tree.Tree()->currentIndex());
    Select(tree, "Yard");
    tree.OnNMDblclkTree1(tree.Tree()->currentIndex());
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("login %1").arg(away)})) << "only a recorder not logged in";
}

TEST_F(OrgTreeFixture, StreamRulesOfTheDropAndTheDisplayChannel)
{
    const int cam = AddDevice("Cam9", hall, 1, 9, true);
    const int p2p = AddDevice("P2P", hall, 2, 0, true);
    Change(p2p, [](DEVICE_INFO& d) { d.bIp = 5; });
    COrganizationswnd tree(0);
    // Dropping the device item itself opens its channel 0 in the window given, and the window
    // after it becomes active.
    tree.slot_DragEvent(Find(tree, "Cam9"), 6);
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("open %1:0 stream 2 key 6 kind 1 auto 1").arg(cam), "active 7"}));
    // From here the show mode is 1 and the dropped device has a bIp of 5; the request still names
    // stream 2, but auto is 0.
    CGlobalContext::GetInstance()->LiveShowMode = 1;
    tree.slot_DragEvent(Find(tree, "P2P")->child(1), 2);
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("open %1:1 stream 2 key 2 kind 1 auto 0").arg(p2p), "active 3"}));
}

TEST_F(OrgTreeFixture, OpenAllStaysInsideTheScreenAndEndsWhereItBegan)
{
    const int nvr = AddDevice("Yard", hall, 14, 0, true);
    COrganizationswnd tree(0);
    CGlobalContext::GetInstance()->ActiveLiveWnd[0] = 5;
    Select(tree, "Yard");
    tree.RunAction(309);
    QStringList expected;
    // Windows 5 to 15 take channels 0 to 10, and channels 11 to 13 find no room. Each window is
    // preceded by a close of the channel. The window after 15 would be 16, which wraps to 0 in the
    // closing "active" line.
    for (int ch = 0; ch < 11; ++ch)
        expected << QStringLiteral("close %1:%2").arg(nvr).arg(ch)
                 << QStringLiteral("open %1:%2 stream 2 key %3 kind 1 auto 1").arg(nvr).arg(ch).arg(5 + ch);
    expected << "active 0";
    EXPECT_EQ(host.Take(), expected);
    // The host merely records "active 0", so this run starts at window 5 again: 11 pairs of close
    // and open make 22 lines, and channel 10 lands in window 15.
    tree.RunAction(311);
    const QStringList sub = host.Take();
    EXPECT_EQ(sub.size(), 22) << "the sub-stream run leaves the active window";
    EXPECT_EQ(sub.last(), QStringLiteral("open %1:10 stream 2 key 15 kind 1 auto 0").arg(nvr));
}

TEST_F(OrgTreeFixture, OpenAllAsksForMoreWindowsFirst)
{
    AddDevice("Big", hall, 20, 0, true);
    COrganizationswnd tree(0);
    // Stands in for the page that answers the request for a larger layout. It must be connected
    // before the action runs, because the 20 channels do not fit the 16 windows.
    QObject::connect(&tree, &COrganizationswnd::sig_ChangeWndNum,
                     [](int num) { CGlobalContext::GetInstance()->LiveWndCount = num > 16 ? 25 : 16; });
    Select(tree, "Big");
    tree.RunAction(310);
    const QStringList calls = host.Take();
    // Twenty channels with a close and an open each, plus the final "active" line, make 41.
    EXPECT_EQ(calls.size(), 41);
    EXPECT_EQ(calls.last(), QStringLiteral("active 20"));
}

TEST_F(OrgTreeFixture, TalkStopsARunningTalkElsewhereFirst)
{
    const int nvr = AddDevice("Yard", hall, 2, 4, true);
    const int other = AddDevice("Other", hall, 2, 0, true);
    COrganizationswnd tree(0);
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->TalkDevice = nvr;
    context->TalkChannel = 1;
    Select(tree, "Yard");
    tree.RunAction(302);
    EXPECT_EQ(host.Take(), (QStringList{"stopsound", QStringLiteral("stoptalk %1:1").arg(nvr),
                                        QStringLiteral("starttalk %1 format 2 kind 1 ch 0").arg(nvr)}))
        << "a camera talk of the same device runs on another channel";
    // The running talk now belongs to another device, while channel 1 of this one is marked as
    // talking. Action 303 on that channel then stops it and starts nothing.
    context->TalkDevice = other;
    context->TalkChannel = 0;
    Change(nvr, [](DEVICE_INFO& d) { d.ChannelTalkOn[1] = 1; });
    tree.Tree()->setCurrentItem(Find(tree, "Yard")->child(1));
    tree.RunAction(303);
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("stoptalk %1:1").arg(nvr)}));
}

TEST_F(OrgTreeFixture, RemoteConfigurationNeedsTheRight)
{
    const int nvr = AddDevice("Yard", hall, 2, 0, true);
    COrganizationswnd tree(0);
    Select(tree, "Yard");
    CGlobalContext::GetInstance()->MenuRights = 0;
    tree.RunAction(300);
    EXPECT_TRUE(host.Take().isEmpty());
    // Grants just the configuration right, which shows that action 300 depends on this bit and on
    // no other.
    CGlobalContext::GetInstance()->MenuRights = COrgTreeMenu::kConfigureRight;
    tree.RunAction(300);
    tree.RunAction(301);
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("remote %1").arg(nvr), QStringLiteral("msg 278 kind 2 dev %1").arg(nvr)}));
}

TEST_F(OrgTreeFixture, PlayAllPlacesEachDeviceOnceIntoFreeWindows)
{
    const int nvr = AddDevice("Yard", hall, 3, 0, true);
    Change(nvr, [](DEVICE_INFO& d) { d.FirstPlay = 0; });
    COrganizationswnd tree(0);
    // Window 1 is occupied, so the three channels go to windows 0, 2 and 3.
    CGlobalContext::GetInstance()->GetWndInfo(0, 1)->state = 1;
    tree.slot_PlayAll();
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("open %1:0 stream 2 key 0 kind 1 auto 0").arg(nvr),
                                        QStringLiteral("open %1:1 stream 2 key 2 kind 1 auto 0").arg(nvr),
                                        QStringLiteral("open %1:2 stream 2 key 3 kind 1 auto 0").arg(nvr)}));
    // The first run set the device's first-play flag, so a second run sends nothing until the flag
    // is cleared.
    tree.slot_PlayAll();
    EXPECT_TRUE(host.Take().isEmpty()) << "the first-play flag is set";
    tree.slot_StopPlayAll();
    EXPECT_EQ(host.Take().size(), 3);
}

// The pause before open-all leaves the window records to the pump; the opening itself holds them.
TEST_F(OrgTreeFixture, PlayAllPausesWithoutTheRecordsLockAndOpensUnderIt)
{
    const int nvr = AddDevice("Yard", hall, 2, 0, true);
    Change(nvr, [](DEVICE_INFO& d) { d.FirstPlay = 0; });
    COrganizationswnd tree(0);
    // The mutex is recursive, so the thread that holds it could lock it again without noticing.
    // The probe therefore has to try from another thread.
    std::recursive_mutex& records = CGlobalContext::GetInstance()->WndLock;
    int pauses = 0;
    // Collects the host calls made while the lock was free. It must stay empty, since the openings
    // have to run under the lock.
    QStringList openedFreely;
    tree.SetOpenAllPause([&] {
        ++pauses;
        EXPECT_TRUE(FreeForAnotherThread(records)) << "the pump's messages wait for the page";
    });
    host.onCall = [&](const QString& call) {
        if (FreeForAnotherThread(records))
            openedFreely << call;
    };
    tree.slot_PlayAll();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("open %1:0 stream 2 key 0 kind 1 auto 0").arg(nvr),
                                        QStringLiteral("open %1:1 stream 2 key 1 kind 1 auto 0").arg(nvr)}));
    EXPECT_EQ(openedFreely, QStringList());
}

}   // namespace
