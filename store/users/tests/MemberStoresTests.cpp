// The member stores as the organisation data store holds them: built with it, loaded at login,
// stopped and released with it.
#include "CLogDatabase.h"
#include "CXmlBackUpManager.h"
#include "CXmlBackupChannel.h"
#include "CXmlBackupPeriodTimeManager.h"
#include "CXmlBackupWeek.h"
#include "testsupport/TempFolder.h"
#include "XMLMonitorScheme.h"
#include "XMLPlan.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"

#include <gtest/gtest.h>


// Gives each test an Organization folder of its own. The tests create the data store themselves,
// after writing the files it is to find, and TearDown releases it.
class MemberStores : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.MakeFolder("Organization");
        CCipherKey::Instance().SetKeyFile(folder.File("Cipher.ini"));
        // Org("") ends in a slash, which chopped(1) takes off again. The folder has to be set
        // before the first GetInstance, because the store takes its file paths from it.
        StoreEnvironment::SetOrgFolder(QString::fromStdString(Org("")).chopped(1));
    }
    void TearDown() override
    {
        // The store goes first, while its folder still exists: releasing it closes the database
        // inside. The folder itself is a member and is destroyed only after TearDown.
        COrgDataStore::ReleaseInstance();
        StoreEnvironment::SetOrgFolder(QString());
    }
    std::string Org(const std::string& name) const { return folder.File("Organization/" + name); }

    TempFolder folder;
};

TEST_F(MemberStores, StartUpWritesTheUserSkeletonAndLoginLoadsEveryStore)
{
    // These files are in place before LoadAll reads them. No userinfo.xml is written, so that the
    // store has to make one.
    TempFolder::Write(Org("backup.xml"), "<BackupManager><ChannelS><Channel DevID=\"3\" ChannelNo=\"1\" Name=\"Channel1\" "
                                         "channeltype=\"2\"/></ChannelS></BackupManager>");
    TempFolder::Write(Org("backupPeriod.xml"), "<BackupManager><Weeks><Week WeekNo=\"2\"/></Weeks></BackupManager>");
    TempFolder::Write(Org(XMLMonitorScheme::kFileName),
                      "<MonitorScheme><Plans idCreator=\"5\"><Plan idPlan=\"5\" name=\"Lobby\"/></Plans></MonitorScheme>");

    COrgDataStore* store = COrgDataStore::GetInstance();
    // Checked before LoadAll: the skeleton is written when the store is built, not at login.
    EXPECT_NE(TempFolder::Read(Org("userinfo.xml")).find("<Users />"), std::string::npos);
    EXPECT_EQ(XMLUserInfo::Path(), QString::fromStdString(Org("userinfo.xml")));

    // The name has to be set before LoadAll, which makes the log tables for the current user; the
    // insert below depends on them.
    store->SetCurrentUserName("guest");
    store->LoadAll();
    ASSERT_NE(store->GetMonitorScheme()->GetPlan(5), nullptr);
    EXPECT_STREQ(store->GetMonitorScheme()->Path(), Org(XMLMonitorScheme::kFileName).c_str());
    ASSERT_NE(store->GetBackupManager()->FirstChannel(), nullptr);
    EXPECT_EQ(store->GetBackupManager()->FirstChannel()->m_deviceId, 3);
    EXPECT_NE(store->GetBackupPeriodManager()->GetWeek(2), nullptr);

    CLogDatabase* logs = store->GetLogDatabase();
    EXPECT_EQ(logs->DatabaseName(), QString::fromStdString(Org("ProcessInfo.db")));
    EVENT_INFO alarm{};
    alarm.DevID = 3;
    alarm.Time = 1700000000;
    EXPECT_TRUE(logs->InsertAlarmRecord(&alarm)) << "the current user's tables were made at login";
    LOG_QUERY_COND all;
    all.alarmType = 20;
    // One second either side of the alarm's time, so the record is found whether or not the bounds
    // themselves count.
    all.begin = 1699999999;
    all.end = 1700000001;
    EVENT_INFO out[100] = {};
    EXPECT_EQ(logs->SelectAlarmRecords(all, out), 1);
    // Release stops the purge thread and closes the database before it goes.
}

TEST_F(MemberStores, ADamagedUserFileSurvivesStartUpAndRefusesLogin)
{
    // The text breaks off inside the pwd value, so it cannot be parsed as XML.
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<UserInfo>\n    <MaxID value=\"1\" />\n"
                                "    <Users>\n        <User id=\"1\" name=\"admin\" pwd=\"0A";
    TempFolder::Write(Org("userinfo.xml"), damaged);
    COrgDataStore::GetInstance();
    // Releasing and creating the store again makes a second start-up, and the file has to survive
    // that one as well.
    COrgDataStore::ReleaseInstance();
    COrgDataStore::GetInstance();
    EXPECT_EQ(TempFolder::Read(Org("userinfo.xml")), damaged);
    EXPECT_EQ(XMLUserInfo::CheckLogin("admin", "whatever"), XMLUserInfo::LoginCheck::FileDamaged);
    EXPECT_TRUE(XMLUserInfo::FileProblem().contains("userinfo.xml cannot be read"));
}
