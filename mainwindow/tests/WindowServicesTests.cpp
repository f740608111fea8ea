// The main window's services on their own: deleting devices and groups, the backup control's start,
// the close button and user switch answered with Cancel, the menu right of each page kind, and the
// painting switch of the pop-up video windows.
#include "MainWindowTree.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <tuple>

#include "app/CPlayWndInfo.h"
#include "mainwindow/CBackupControl.h"
#include "mainwindow/CClient.h"
#include "mainwindow/CDeviceGroupServices.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/CPageOpener.h"
#include "mainwindow/CSessionCommands.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/TextField.h"

// Fixture with a window and the device and group services built on it. Its helpers add groups and
// devices through those services and look up the ids the store gave them.
class WindowServicesTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        OpenAsAdmin();
        window = std::make_unique<FatherTabWidget>();
        services = std::make_unique<CDeviceGroupServices>(*window);
    }
    void TearDown() override
    {
        // The services were built on the window, so they go first.
        services.reset();
        // Tests install handlers that capture their local variables by reference. Resetting them
        // keeps a later call from reaching variables that no longer exist.
        CPageHandlers::Get() = CPageHandlers();
        window.reset();
        MainWindowTree::TearDown();
    }
    // The new group's id.
    int AddGroup(const char* name)
    {
        // The service reports only success or failure, so the id is fetched by name; each test
        // therefore needs a group name of its own.
        ORG_INFO group;
        store::CopyTextField(group.OrgName, name);
        EXPECT_EQ(services->AddGroup(group), 0) << name;
        return COrgDataStore::GetInstance()->GetOrgIdByName(name);
    }
    // Returns a copy carrying the stored id. The address is the key for that lookup, so it must
    // differ between devices.
    DEVICE_INFO AddDevice(const char* address, int orgId)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.Adress, address);
        store::CopyTextField(device.UserName, "admin");
        device.Port = 8000;
        device.bIp = 1;
        // The logout test expects this same number as the vendor argument.
        device.DevFac = 10;
        device.OrgID = orgId;
        EXPECT_EQ(services->Add(device), 0);
        device.ID = COrgDataStore::GetInstance()->GetDevIdByAddress(address);
        return device;
    }
    std::unique_ptr<FatherTabWidget> window;
    std::unique_ptr<CDeviceGroupServices> services;
};

TEST_F(WindowServicesTest, ADeletedDeviceIsLoggedOutOnlyWhenLoggedInOrDisconnected)
{
    const int group = AddGroup("Hall");
    // No handle and state 0 means no logout; handle 77 with state 2 means one; state 3 means one
    // even though the handle is 0.
    const struct {
        const char* address;
        int64_t loginHandle;
        int loginState;
        bool loggedOut;
    } cases[] = {{"10.0.2.1", 0, 0, false}, {"10.0.2.2", 77, 2, true}, {"10.0.2.3", 0, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        DEVICE_INFO device = AddDevice(c.address, group);
        // The handle travels in the copy given to Delete, while the login state is set in the
        // store.
        device.LoginHandle = c.loginHandle;
        COrgDataStore::GetInstance()->SetDevLoginState(device.ID, c.loginState);
        QList<std::tuple<int, int64_t, int>> logouts;
        // Replaced on each turn, so a logout is recorded in that turn's own list.
        CPageHandlers::Get().loginOutDevice = [&](int devId, int64_t handle, int vendor) {
            logouts << std::make_tuple(devId, handle, vendor);
        };
        QSignalSpy items(window.get(), SIGNAL(sig_DelDevTreeItem(long, bool)));
        QSignalSpy deleted(window.get(), SIGNAL(sig_DelDevice(long, long)));
        services->Delete(device);
        const QList<std::tuple<int, int64_t, int>> expected =
            c.loggedOut ? QList<std::tuple<int, int64_t, int>>{{device.ID, c.loginHandle, 10}}
                        : QList<std::tuple<int, int64_t, int>>{};
        EXPECT_EQ(logouts, expected);
        // Both signals are expected in all three cases, whether or not a logout took place.
        EXPECT_EQ(items, (QList<QList<QVariant>>{{qlonglong(device.ID), true}}));
        EXPECT_EQ(deleted, (QList<QList<QVariant>>{{qlonglong(device.ID), qlonglong(group)}}));
        EXPECT_EQ(COrgDataStore::GetInstance()->GetDeviceInfo(device.ID), nullptr);
    }
}

TEST_F(WindowServicesTest, GroupChangesAreSignalledWhenTheStoreTookThemAndADeletedItemGoesFromTheTree)
{
    // Watching starts before the group is added, so the single expected signal also shows that
    // adding does not count as an edit.
    QSignalSpy edited(window.get(), SIGNAL(sig_EditGroupOrg(long)));
    ORG_INFO org;
    org.ID = AddGroup("Yard");
    ASSERT_GT(org.ID, 0);
    store::CopyTextField(org.OrgName, "Court");
    EXPECT_EQ(services->ChangeGroup(org), 0);
    ORG_INFO unknown = org;
    // An id the store does not hold: the change must fail and add no second signal.
    unknown.ID = 424242;
    EXPECT_NE(services->ChangeGroup(unknown), 0);
    EXPECT_EQ(edited, (QList<QList<QVariant>>{{qlonglong(org.ID)}}));

    QSignalSpy items(window.get(), SIGNAL(sig_DelOrgItem(long, bool)));
    QSignalSpy deleted(window.get(), SIGNAL(sig_DelGroupOrg(long)));
    int treeItem = 0;
    org.TreeItem = &treeItem;   // the organisation's item in a tree, as the live page keeps it
    services->DeleteGroup(org);
    EXPECT_EQ(items, (QList<QList<QVariant>>{{qlonglong(org.ID), true}}));
    EXPECT_EQ(deleted, (QList<QList<QVariant>>{{qlonglong(org.ID)}}));
    // The lookup gives 0 for a name it cannot find.
    EXPECT_EQ(COrgDataStore::GetInstance()->GetOrgIdByName("Court"), 0);
}

TEST_F(WindowServicesTest, StartingTheBackupWhileItRunsStartsNothingAndStillTellsThePages)
{
    CBackupControl control(*window);
    QSignalSpy changes(window.get(), SIGNAL(sig_BackStatusChange()));
    // Each of the three states must block a new process and still emit once, which makes three
    // signals in all.
    for (int state : {1, 2, 3}) {
        Program().BackupState = state;
        control.Start(true);
        EXPECT_FALSE(control.Client().HasProcess()) << state;
    }
    EXPECT_EQ(changes.size(), 3);
    // The backup state is shared program state, so it goes back to 0 for the tests that follow.
    Program().BackupState = 0;
}

TEST_F(WindowServicesTest, CancelledExitAndUserSwitchChangeNothing)
{
    // Exit and SwitchUser block in a modal question. The timer keeps firing inside that question's
    // own event loop and rejects it from there.
    QTimer cancel;
    int asked = 0;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        // There is no modal widget between the questions, so those ticks are not counted.
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++asked;
            box->reject();
        }
    });
    cancel.start(20);
    window->show();
    // Marks a recording as running, so that a stop caused by either command would show.
    COrgDataStore::GetInstance()->SetLocalRecordState("5:1", true);
    Program().ExitAfterBackupArg = false;
    auto config = [] {
        QFile file(Program().ConfigPath());
        // A missing file gets a marker of its own, so creating the file would be noticed as well
        // as changing it.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray configBefore = config();
    CSessionCommands session(*window);
    session.Exit(true, true);
    session.SwitchUser();
    // One question from Exit and one from SwitchUser.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(Program().ExitAfterBackupArg) << "not even the exit flag is remembered";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(COrgDataStore::GetInstance()->GetLocalRecordState("5:1")) << "the recording goes on";
    EXPECT_EQ(config(), configBefore) << "Config.ini is not touched";
    COrgDataStore::GetInstance()->SetLocalRecordState("5:1", false);
}

TEST_F(WindowServicesTest, EachPageKindOpensOnlyWithItsOwnMenuRight)
{
    const std::pair<int, int> rights[] = {{TAB_LIVEVIEW, 0x8000}, {TAB_EVENT, 0x2000},  {TAB_PLAYBACK, 0x4000},
                                          {TAB_EMAP, 0x0001},     {TAB_LOG, 0x0100},    {TAB_DEVICECFG, 0x0040},
                                          {TAB_USER, 0x0004},     {TAB_DEVICES, 0x0080}, {TAB_TOURTASK, 0x0010},
                                          {TAB_EVENTCFG, 0x0020}, {TAB_RECORDPLAN, 0x0008}, {TAB_SYSTEMCFG, 0x0002}};
    for (const auto& [kind, bit] : rights) {
        // First only the page's own bit, then every bit except it. For TAB_EVENT that is 0x2000
        // and then 0xDFFF, which shows that no other right opens the page and none is needed
        // besides its own.
        Program().MenuRights = bit;
        EXPECT_TRUE(CPageOpener::Allowed(kind)) << kind;
        Program().MenuRights = 0xFFFF & ~bit;
        EXPECT_FALSE(CPageOpener::Allowed(kind)) << kind;
    }
    // Even with every right granted, these kinds are refused.
    Program().MenuRights = 0xFFFF;
    for (int kind : {int(TAB_NEWTAB), 1, 3, 4, 6, 17})
        EXPECT_FALSE(CPageOpener::Allowed(kind)) << kind;
}

TEST_F(WindowServicesTest, TheRefreshRelayReachesThePreviewAndTheTwoEmapWindowsOnly)
{
    // Plain widgets take the windows' places; updatesEnabled shows whether the relay reached them.
    QWidget preview, emap0, emap1;
    Program().GetCfgWndInfo()->wndWidget = &preview;
    Program().GetEMapWndInfo(0)->wndWidget = &emap0;
    Program().GetEMapWndInfo(1)->wndWidget = &emap1;
    window->EmitEnableRefreshWnd(7, false, 4);   // the preview, whatever the window number
    // With 5 as the last argument the first one is the map window's index, counted from 0. So 1
    // reaches emap1, and 2 lies past the last window and changes nothing.
    window->EmitEnableRefreshWnd(1, false, 5);
    window->EmitEnableRefreshWnd(2, false, 5);
    EXPECT_FALSE(preview.updatesEnabled());
    EXPECT_TRUE(emap0.updatesEnabled());
    EXPECT_FALSE(emap1.updatesEnabled());
    window->EmitEnableRefreshWnd(1, true, 5);
    EXPECT_TRUE(emap1.updatesEnabled());
    // The widgets are locals of this test, so the shared window records must let go of them before
    // it returns.
    Program().GetCfgWndInfo()->wndWidget = nullptr;
    Program().GetEMapWndInfo(0)->wndWidget = nullptr;
    Program().GetEMapWndInfo(1)->wndWidget = nullptr;
}
