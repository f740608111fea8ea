// Devices and groups through the main window: the store, the log-outs and the trees' signals.
#include "MainWindowTree.h"

#include <QSignalSpy>

#include <thread>

#include "app/CCipherKey.h"
#include "logic/ICloudDeviceHost.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"

// Works on the store and the main window without a simulator: devices here are mere records, and a
// test makes one count as logged in by writing a login handle into it.
class DeviceServiceTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        // The key file is set before the device file is created and loaded, and lies in the test's
        // own tree.
        CCipherKey::Instance().SetKeyFile(tree.Path("Organization/Cipher.ini").toStdString());
        XMLDeviceInfo::CreateDefaultFile();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
        window = std::make_unique<FatherTabWidget>();
    }
    void TearDown() override
    {
        // Handlers are cleared before the window goes, because a test's handler may refer to its
        // local variables, which no longer exist by now.
        CPageHandlers::Get() = CPageHandlers();
        window.reset();
        MainWindowTree::TearDown();
    }
    // Gives the new group's id, or -1 when the window refuses it.
    int AddGroup(const char* name)
    {
        ORG_INFO org;
        store::CopyTextField(org.OrgName, name);
        return window->AddGroupOrg(&org) == 0 ? store->GetOrgIdByName(name) : -1;
    }
    // Only fills a record; nothing is stored until AddDevice. The name stays unset, so tests find
    // the device by its address.
    DEVICE_INFO Device(const char* address, int orgId)
    {
        DEVICE_INFO d;
        store::CopyTextField(d.Adress, address);
        store::CopyTextField(d.UserName, "admin");
        store::CopyTextField(d.PassWord, "secret");
        d.Port = 8000;
        d.bIp = 1;
        d.OrgID = orgId;
        return d;
    }
    COrgDataStore* store = nullptr;
    std::unique_ptr<FatherTabWidget> window;
};

TEST_F(DeviceServiceTest, AddingRefusesUnknownGroupsAndDuplicateNames)
{
    QSignalSpy added(window.get(), SIGNAL(sig_AddDevice(long)));
    QSignalSpy groups(window.get(), SIGNAL(sig_AddGroupOrg(long)));
    const int group = AddGroup("Hall");
    ASSERT_GT(group, 0);
    // The same name a second time is refused, and the signal count stays at 1: a refusal must not
    // reach the trees.
    EXPECT_EQ(AddGroup("Hall"), -1);
    EXPECT_EQ(groups.size(), 1);
    // No group has the id 9999, so the device would have nowhere to hang.
    DEVICE_INFO lost = Device("10.0.0.1", 9999);
    EXPECT_EQ(window->AddDevice(&lost), -1);
    EXPECT_TRUE(added.isEmpty());
    DEVICE_INFO camera = Device("10.0.0.2", group);
    EXPECT_EQ(window->AddDevice(&camera), 0);
    ASSERT_EQ(added.size(), 1);
    EXPECT_GT(added[0][0].toLongLong(), 0);
}

TEST_F(DeviceServiceTest, AChangeIsSignalledOnlyWhenTheStoreTookIt)
{
    const int group = AddGroup("Yard");
    DEVICE_INFO first = Device("10.0.0.3", group), second = Device("10.0.0.4", group);
    ASSERT_EQ(window->AddDevice(&first), 0);
    ASSERT_EQ(window->AddDevice(&second), 0);
    const int secondId = store->GetDevIdByAddress("10.0.0.4");
    DEVICE_INFO* stored = store->GetDeviceInfo(secondId);
    ASSERT_NE(stored, nullptr);
    // The record is copied while the reference is held, then released; the changes are made on the
    // copy, so the store sees them only through UpdateDevice.
    DEVICE_INFO changed = *stored;
    stored->Release();
    QSignalSpy updated(window.get(), SIGNAL(sig_UpdateDevice(long)));
    store::CopyTextField(changed.DevName, "gate");
    EXPECT_EQ(window->UpdateDevice(&changed), 0);
    EXPECT_EQ(updated.size(), 1);
    // The name change before was accepted. Now the address collides with the other device, and the
    // count of signals must stay at 1.
    store::CopyTextField(changed.Adress, "10.0.0.3");   // the address of the first device
    EXPECT_NE(window->UpdateDevice(&changed), 0);
    EXPECT_EQ(updated.size(), 1);
    // An id the store does not know is refused as well.
    changed.ID = 424242;
    EXPECT_EQ(window->UpdateDevice(&changed), -1);
}

TEST_F(DeviceServiceTest, AGroupsDevicesAreLoggedOutWhileTheStoreStillHoldsThem)
{
    const int group = AddGroup("Depot");
    DEVICE_INFO online = Device("10.0.0.5", group), offline = Device("10.0.0.6", group);
    ASSERT_EQ(window->AddDevice(&online), 0);
    ASSERT_EQ(window->AddDevice(&offline), 0);
    const int onlineId = store->GetDevIdByAddress("10.0.0.5");
    DEVICE_INFO* record = store->GetDeviceInfo(onlineId);
    // A handle other than 0 is what makes this device count as logged in; the second one keeps
    // none.
    record->LoginHandle = 77;
    record->Release();
    QList<int> loggedOut;
    QList<bool> heldThen;
    // Looks the device up at the very moment of the log-out. Checking after the deletion would not
    // show in which order the two happened.
    CPageHandlers::Get().loginOutDevice = [&](int devId, int64_t, int) {
        loggedOut << devId;
        DEVICE_INFO* held = store->GetDeviceInfo(devId);
        heldThen << (held != nullptr);
        if (held)
            held->Release();
    };
    QSignalSpy deleted(window.get(), SIGNAL(sig_DelGroupOrg(long)));
    QSignalSpy items(window.get(), SIGNAL(sig_DelOrgItem(long, bool)));
    ORG_INFO org;
    org.ID = group;
    store::CopyTextField(org.OrgName, "Depot");
    EXPECT_EQ(window->DelGroupOrg(org), 0);
    // Only the device with a handle is logged out, once; the other is deleted without a call.
    EXPECT_EQ(loggedOut, QList<int>{onlineId});
    EXPECT_EQ(heldThen, QList<bool>{true});
    EXPECT_EQ(store->GetDeviceInfo(onlineId), nullptr);
    EXPECT_EQ(deleted.size(), 1);
    EXPECT_TRUE(items.isEmpty()) << "no tree item, no item signal";
}

TEST_F(DeviceServiceTest, DeviceClocksAreSynchronisedOnTheSetDayAndMinute)
{
    Program().CheckTime = "03:30";
    // This date is a Wednesday, day 3 in Qt's count from Monday as 1. The 12 seconds show that the
    // time need only match to the minute.
    const QDateTime wednesday(QDate(2026, 12, 23), QTime(3, 30, 12));
    const struct {
        bool check;
        int day;
        QDateTime now;
        bool due;
    } cases[] = {
        {true, 3, wednesday, true},
        {true, 0, wednesday, true},
        {true, 0, wednesday.addDays(1), true},
        {true, 3, wednesday.addDays(1), false},
        {true, 3, wednesday.addSecs(60), false},
        {false, 0, wednesday, false},
    };
    // Day 0 stands for any day, so it is due on Thursday too, while day 3 is not. Sixty seconds
    // later it is 03:31:12 and no longer due. With the switch off, even a matching day and minute
    // do nothing.
    for (const auto& c : cases) {
        Program().isCheck = c.check;
        Program().CheckDate = c.day;
        EXPECT_EQ(FatherTabWidget::TimeSyncDue(c.now), c.due) << c.day << " " << c.now.toString().toStdString();
    }
    Program().isCheck = false;

    const int group = AddGroup("Roof");
    DEVICE_INFO online = Device("10.0.1.1", group), offline = Device("10.0.1.2", group);
    ASSERT_EQ(window->AddDevice(&online), 0);
    ASSERT_EQ(window->AddDevice(&offline), 0);
    DEVICE_INFO* record = store->GetDeviceInfo(store->GetDevIdByAddress("10.0.1.1"));
    // One of the two devices gets a handle, so the count returned below must be 1.
    record->LoginHandle = 5;
    record->Release();
    EXPECT_EQ(window->SyncDeviceClocks(), 1) << "only devices with a login handle";
}

// The login module imports cloud accounts on its own thread through the main window, so the trees hear of them.
TEST_F(DeviceServiceTest, CloudImportsFromAnotherThreadReachTheTrees)
{
    ICloudDeviceHost* host = ICloudDeviceHost::Get();
    // The window registers itself as the host when it is built, so the import goes through the
    // same object the spies watch.
    ASSERT_EQ(host, static_cast<ICloudDeviceHost*>(window.get()));
    QSignalSpy groups(window.get(), SIGNAL(sig_AddGroupOrg(long)));
    QSignalSpy added(window.get(), SIGNAL(sig_AddDevice(long)));
    // Starts at -2, a value AddDevice does not return in these tests: if the group is refused and
    // the thread leaves early, the result tells that apart from a refused device, which gives -1.
    int deviceResult = -2;
    std::thread importer([&] {
        ORG_INFO org;
        store::CopyTextField(org.OrgName, "danale");
        if (host->AddGroupOrg(org) != 0)
            return;
        DEVICE_INFO device = Device("10.0.0.9", store->GetOrgIdByName("danale"));
        deviceResult = host->AddDevice(device);
    });
    // The result is read only after the join, so the thread has finished writing it.
    importer.join();
    EXPECT_EQ(deviceResult, 0);
    // The spies record on the emitting thread; the trees' own connections are queued to theirs.
    EXPECT_EQ(groups.size(), 1);
    EXPECT_EQ(added.size(), 1);
    EXPECT_GT(store->GetDevIdByAddress("10.0.0.9"), 0);
    // Destroying the window must withdraw it as host, or later callers would hold a pointer to an
    // object that is gone.
    window.reset();
    EXPECT_EQ(ICloudDeviceHost::Get(), nullptr);
}
