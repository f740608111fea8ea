/*
 * Exercises two widgets against real Qt trees: a search edit that hides and shows the items of a
 * tree, and a device tree that mirrors the organisation store. The search tests fill a small fixed
 * tree, change the text or click the button, then read back which items are still shown. The
 * device tests put records into the shared store, build a tree from them, and afterwards change
 * the store and emit a main window signal by hand, because that signal is what makes the tree
 * catch up. The store and main window link must therefore be set up before a tree is constructed.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

#include "store/COrgDataStore.h"
#include "store/tests/StoreTestTree.h"
#include "store/XMLDeviceInfo.h"
#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CSearchEdit.h"

namespace {

// Walks the tree depth first, parents before children, so expected lists follow that order.
// isHidden() reads the item's own flag: a child below a hidden parent still counts as shown unless
// it was hidden itself, so the filter has to mark every item.
QStringList Visible(QTreeWidget& tree)
{
    QStringList shown;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (!(*it)->isHidden())
            shown << (*it)->text(0);
    return shown;
}

class SearchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit.SetTreeWidget(&tree);
        auto* site = new QTreeWidgetItem(&tree, {"Site"});
        auto* recorder = new QTreeWidgetItem(site, {"Recorder Cam"});
        new QTreeWidgetItem(recorder, {"Camera 1"});
        new QTreeWidgetItem(recorder, {"Camera 10"});
        new QTreeWidgetItem(site, {"cam lower"});
        new QTreeWidgetItem(&tree, {"Other"});
        tree.setCurrentItem(site);
    }
    // Declared before edit so that it is destroyed after it; the other way round, the parent would
    // delete a child that is a member and not on the heap.
    QWidget parent;
    CSearchEdit edit{&parent};
    QTreeWidget tree;
};

TEST_F(SearchFixture, TypingShowsSubstringMatchesWithTheirFamily)
{
    edit.setText(QStringLiteral("Cam"));
    // "cam lower" is missing because matching is case sensitive. Site contains no "Cam" and shows
    // only as the ancestor of a match.
    EXPECT_EQ(Visible(tree), (QStringList{"Site", "Recorder Cam", "Camera 1", "Camera 10"}));
    edit.setText(QStringLiteral("nothing"));
    EXPECT_TRUE(Visible(tree).isEmpty());
    edit.clear();
    EXPECT_EQ(Visible(tree).size(), 6);
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded());
    // Site was hidden by the "nothing" search, yet it is still the current item once the filter is
    // cleared.
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("Site"));
}

TEST_F(SearchFixture, ButtonShowsWholeTextMatchesOnly)
{
    // Blocking the signals keeps textChanged from running the typing filter, so the result below
    // comes from the click alone.
    edit.blockSignals(true);
    edit.setText(QStringLiteral("Camera 1"));
    edit.blockSignals(false);
    edit.SearchButton()->click();
    // Camera 10 contains the text but is not equal to it, so the button hides it where typing
    // would have kept it.
    EXPECT_EQ(Visible(tree), (QStringList{"Site", "Recorder Cam", "Camera 1"}));
    edit.blockSignals(true);
    edit.clear();
    edit.blockSignals(false);
    edit.SearchButton()->click();
    EXPECT_EQ(Visible(tree), (QStringList{"Site", "Recorder Cam", "Camera 1"})) << "an empty search changes nothing";
}

TEST_F(SearchFixture, ButtonSitsAtTheRightEndOfTheEdit)
{
    // Qt holds back move and resize events while a widget is hidden, so the parent must be shown
    // before the geometry is set.
    parent.show();
    edit.setGeometry(10, 20, 150, 22);
    // The rectangle includes the edit's own offset, so it is in the parent's coordinates: x is
    // 138, which leaves 4 pixels to the edit's right edge at 160, and 2 pixels stay free above and
    // below.
    EXPECT_EQ(edit.SearchButton()->geometry(), QRect(10 + 150 - 22, 22, 18, 18));
    EXPECT_EQ(edit.textMargins().right(), 18);
}

// The main window's device and group signals, as the logged-in tree connects to them.
class FakeMainWindow : public QObject {
    Q_OBJECT
signals:
    void sig_LoginDevice(long ID);
    void sig_LogoutDevice(long ID, long lOrgID);
    void sig_DelDevice(long lDevID, long lorgID);
    void sig_UpdateDevice(long lDevID);
    void sig_DropDevice(long, long);
    void sig_AddGroupOrg(long lOrgID);
    void sig_DelGroupOrg(long lOrgID);
    void sig_EditGroupOrg(long lOrgID);
    void sig_DropGroup(long nchileId, long nfatherId);
};

class LoginTreeFixture : public ::testing::Test {
protected:
    // Runs before each test builds its tree: the default file is created ahead of LoadAll, and the
    // link is set so that the tree can find the signals.
    void SetUp() override
    {
        XMLDeviceInfo::CreateDefaultFile();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
        CMainWindowLink::Set(&main);
        hall = AddOrg("Hall", 0);
        yard = AddOrg("Yard", hall);
    }
    void TearDown() override
    {
        // The link is cleared while main still exists, since main is destroyed only after
        // TearDown.
        CMainWindowLink::Set(nullptr);
        COrgDataStore::ReleaseInstance();
    }

    // On the way in, OrgID carries the parent's id; the id of the new organisation is the return
    // value.
    int AddOrg(const char* name, int parent)
    {
        ORG_INFO org;
        org.OrgID = parent;
        std::strncpy(org.OrgName, name, sizeof(org.OrgName) - 1);
        return store->AddOrg(org);
    }
    // Only whether LoginHandle is zero matters to these tests: a device with 0 counts as logged
    // out and is left out when a tree is built.
    int AddDevice(const char* name, int org, int channels, bool loggedIn, int alarms = 0)
    {
        DEVICE_INFO device;
        std::strncpy(device.DevName, name, sizeof(device.DevName) - 1);
        std::strncpy(device.Adress, "10.0.0.9", sizeof(device.Adress) - 1);
        device.OrgID = org;
        device.TotalChannel = channels;
        device.AlarmChannel = alarms;
        device.LoginHandle = loggedIn ? 77 : 0;
        return store->AddDevice(&device, false);
    }
    // Edits a copy and writes it back, releasing the store's reference as soon as the copy is
    // taken. No tree hears of the change until the test emits sig_UpdateDevice.
    void Change(int id, const std::function<void(DEVICE_INFO&)>& edit)
    {
        DEVICE_INFO* device = store->GetDeviceInfo(id);
        DEVICE_INFO copy(*device);
        device->Release();
        edit(copy);
        store->ModifyDevice(id, &copy);
    }
    // Returns the first exact match at any depth, or null, which tests use to show that an item is
    // gone.
    static QTreeWidgetItem* Find(CLoginDeviceTree& tree, const QString& text)
    {
        const auto found = tree.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QStringList Children(QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

    StoreTestTree files;
    COrgDataStore* store = nullptr;
    FakeMainWindow main;
    int hall = 0;
    int yard = 0;
};

TEST_F(LoginTreeFixture, BuildsOnlyLoggedInDevicesUnderTheirOrganisations)
{
    const int gate = AddDevice("Gate", yard, 2, true);
    AddDevice("Away", yard, 2, false);
    CLoginDeviceTree tree(nullptr, CLoginDeviceTree::kSyncChannels);
    QTreeWidgetItem* gateItem = Find(tree, "Gate");
    ASSERT_NE(gateItem, nullptr);
    EXPECT_EQ(gateItem->parent()->text(0), QStringLiteral("Yard"));
    EXPECT_EQ(gateItem->parent()->parent()->text(0), QStringLiteral("Hall"));
    EXPECT_EQ(Find(tree, "Away"), nullptr);
    EXPECT_EQ(Children(gateItem), (QStringList{"Channel1", "Channel2"}));
    QTreeWidgetItem* channel = gateItem->child(1);
    EXPECT_EQ(channel->data(0, 33).toInt(), 1);
    // Role 34 holds the device's store id, so a channel item can be traced to its device without
    // looking at its parent.
    EXPECT_EQ(channel->data(0, 34).toInt(), gate);
    EXPECT_EQ(channel->data(0, 35).toInt(), 2);
    EXPECT_EQ(channel->type(), 1);
    EXPECT_EQ(tree.Tree()->m_strDragTag, QStringLiteral("2"));
}

TEST_F(LoginTreeFixture, FollowsLoginsLogoutsAndDeletions)
{
    const int gate = AddDevice("Gate", yard, 1, false);
    CLoginDeviceTree tree;
    // LoginHandle is still 0 in the store, so the item appears because of the signal; the repeated
    // signal must not add a second one.
    emit main.sig_LoginDevice(gate);
    emit main.sig_LoginDevice(gate);
    EXPECT_EQ(tree.Tree()->findItems("Gate", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    // The record is gone before the signal arrives, so the tree has to find the item by id without
    // asking the store.
    store->DeleteDevice(gate);
    emit main.sig_DelDevice(gate, yard);
    EXPECT_EQ(Find(tree, "Gate"), nullptr);
    emit main.sig_LogoutDevice(gate, yard);   // finds nothing any more
    EXPECT_EQ(Children(Find(tree, "Yard")), QStringList());
}

TEST_F(LoginTreeFixture, ChannelsFollowTheChannelCountInModeZeroOnly)
{
    const int gate = AddDevice("Gate", yard, 8, true, 2);
    CLoginDeviceTree synced(nullptr, CLoginDeviceTree::kSyncChannels);
    CLoginDeviceTree once(nullptr, CLoginDeviceTree::kChannelsOnce);
    CLoginDeviceTree late(nullptr, CLoginDeviceTree::kChannelsOnUpdate);
    // 8 channels plus 2 alarm channels, with the alarm channels last.
    EXPECT_EQ(Find(once, "Gate")->childCount(), 10);
    EXPECT_EQ(Children(Find(once, "Gate")).last(), QStringLiteral("Alarm Channel2"));
    EXPECT_EQ(Find(late, "Gate")->childCount(), 0);
    // A text set by hand marks this item, to reveal whether an update rebuilds the channels or
    // keeps them.
    Find(synced, "Gate")->child(2)->setText(0, QStringLiteral("Door"));

    Change(gate, [](DEVICE_INFO& d) { d.TotalChannel = 4; });
    emit main.sig_UpdateDevice(gate);
    // Going from 8 to 4 drops items from the end; "Door" survives, so the remaining items are the
    // old ones. The device still has 2 alarm channels, but none are listed after the update.
    EXPECT_EQ(Children(Find(synced, "Gate")), (QStringList{"Channel1", "Channel2", "Door", "Channel4"}));
    EXPECT_EQ(Find(once, "Gate")->childCount(), 10);
    EXPECT_EQ(Find(late, "Gate")->childCount(), 4);

    Change(gate, [](DEVICE_INFO& d) { d.TotalChannel = 6; });
    emit main.sig_UpdateDevice(gate);
    EXPECT_EQ(Children(Find(synced, "Gate")).mid(3), (QStringList{"Channel4", "Channel5", "Channel6"}));
}

TEST_F(LoginTreeFixture, ChannelNamesComeFromTheTableAndStopAtItsEnd)
{
    const int gate = AddDevice("Gate", yard, 66, true);
    auto names = std::make_unique<VG_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof(*names));
    for (int i = 0; i < 64; ++i)
        std::snprintf(names->Channels[i].Name, sizeof(names->Channels[i].Name), "Cam %d", i);
    store->SetChannelNames(gate, *names);
    CLoginDeviceTree tree;
    QTreeWidgetItem* item = Find(tree, "Gate");
    ASSERT_EQ(item->childCount(), 66);
    EXPECT_EQ(item->child(0)->text(0), QStringLiteral("Cam 0"));
    EXPECT_EQ(item->child(63)->text(0), QStringLiteral("Cam 63"));
    // The table has 64 names, for indexes 0 to 63. Index 64 falls back to the default text, which
    // counts from 1 and so reads Channel65.
    EXPECT_EQ(item->child(64)->text(0), QStringLiteral("Channel65"));
}

TEST_F(LoginTreeFixture, RenamesMovesAndGroupChanges)
{
    const int gate = AddDevice("", yard, 0, true);
    CLoginDeviceTree tree;
    QTreeWidgetItem* item = Find(tree, "10.0.0.9");
    ASSERT_NE(item, nullptr) << "a device without name shows its address";
    Change(gate, [](DEVICE_INFO& d) { std::strcpy(d.DevName, "Gate"); });
    emit main.sig_UpdateDevice(gate);
    // item was fetched before the update, so this also shows that the existing item is renamed in
    // place.
    EXPECT_EQ(item->text(0), QStringLiteral("Gate"));
    EXPECT_EQ(item->toolTip(0), QStringLiteral("Gate"));

    ORG_INFO org;
    store->GetOrgInfo(yard, org);
    std::strcpy(org.OrgName, "Court");
    store->ModifyOrg(org);
    emit main.sig_EditGroupOrg(yard);
    QTreeWidgetItem* court = Find(tree, "Court");
    ASSERT_NE(court, nullptr);
    // Editing a group changes its text only; the tooltip keeps the earlier name, whereas a device
    // update renews both.
    EXPECT_EQ(court->toolTip(0), QStringLiteral("Yard"));

    const int porch = AddOrg("Porch", hall);
    emit main.sig_AddGroupOrg(porch);
    // The store still has the device under yard; the move in the tree follows from the two ids in
    // the signal.
    emit main.sig_DropDevice(gate, porch);
    EXPECT_EQ(Children(Find(tree, "Porch")), QStringList{"Gate"});

    QTreeWidgetItem* hallParent = Find(tree, "Hall")->parent();
    // porch lies below hall, so this move would make a loop and cut the branch off from the tree.
    emit main.sig_DropGroup(hall, porch);   // under its own descendant: refused
    EXPECT_EQ(Find(tree, "Hall")->parent(), hallParent);
    emit main.sig_DropGroup(porch, yard);
    EXPECT_EQ(Find(tree, "Porch")->parent(), court);
    // Gate was moved into Porch above, so it disappears together with the group.
    emit main.sig_DelGroupOrg(porch);
    EXPECT_EQ(Find(tree, "Porch"), nullptr);
    EXPECT_EQ(Find(tree, "Gate"), nullptr);
}

TEST_F(LoginTreeFixture, CurrentItemAndDoubleClicksAreReported)
{
    const int gate = AddDevice("Gate", yard, 2, true, 1);
    CLoginDeviceTree tree(nullptr, CLoginDeviceTree::kChannelsOnce);
    QSignalSpy current(&tree, SIGNAL(sig_currentCHNNL(int, int, int)));
    QSignalSpy disabled(&tree, SIGNAL(sig_disable()));
    QSignalSpy doubled(&tree, SIGNAL(sig_ChannelDouble(int, int)));
    QTreeWidgetItem* device = Find(tree, "Gate");
    tree.Tree()->setCurrentItem(device->child(1));
    tree.Tree()->setCurrentItem(device->child(2));
    tree.Tree()->setCurrentItem(device);
    tree.Tree()->setCurrentItem(Find(tree, "Yard"));
    ASSERT_EQ(current.count(), 3);
    // The arguments are device id, index and kind: 0 for a channel, 1 for an alarm channel, 2 for
    // the device itself. The third child is the first alarm channel, so its index starts again at
    // 0. A group gives sig_disable instead.
    EXPECT_EQ(current[0], (QList<QVariant>{gate, 1, 0}));
    EXPECT_EQ(current[1], (QList<QVariant>{gate, 0, 1}));
    EXPECT_EQ(current[2], (QList<QVariant>{gate, 0, 2}));
    EXPECT_EQ(disabled.count(), 1);

    // Alarm channels, devices and groups ignore a double click; only an ordinary channel reports
    // one.
    for (QTreeWidgetItem* item : {device->child(2), device, Find(tree, "Yard")})
        emit tree.Tree()->itemDoubleClicked(item, 0);
    EXPECT_EQ(doubled.count(), 0);
    emit tree.Tree()->itemDoubleClicked(device->child(1), 0);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled[0], (QList<QVariant>{gate, 1}));
}

TEST_F(LoginTreeFixture, RemovingTheCurrentDeviceInModeTwoSelectsTheRoot)
{
    const int gate = AddDevice("Gate", yard, 0, true);
    CLoginDeviceTree tree(nullptr, CLoginDeviceTree::kChannelsOnUpdate);
    tree.SelectDevice(gate);
    ASSERT_EQ(tree.Tree()->currentItem(), Find(tree, "Gate"));
    // Attached after SelectDevice, so the count covers the logout alone: losing the current item
    // and moving to the root must give one report, not two.
    QSignalSpy disabled(&tree, SIGNAL(sig_disable()));
    emit main.sig_LogoutDevice(gate, yard);
    EXPECT_EQ(disabled.count(), 1);
    EXPECT_EQ(tree.Tree()->currentItem(), tree.Tree()->topLevelItem(0));
}

}  // namespace

#include "TreeTests.moc"
