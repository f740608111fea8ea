// Cloud account imports over a network library whose lists claim more entries than the buffers the
// module hands it, into a real data store.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "OrgStore.h"
#include "LoginHarness.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "logic/CDeviceRef.h"
#include "logic/CLoginDeviceMdl.h"
#include "logic/ICloudDeviceHost.h"
#include "logic/CSdkManager.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/XMLDeviceInfo.h"
#include "testsupport/TempQtFolder.h"

namespace {

// A device host whose store takes nothing.
class RefusingHost : public ICloudDeviceHost {
public:
    // Counts the attempt, then returns -1 as the refusal, so a test can tell a refused device from
    // one that was never offered.
    int AddDevice(DEVICE_INFO&) override { return ++adds, -1; }
    int UpdateDevice(DEVICE_INFO&) override { return -1; }
    void DelDevice(DEVICE_INFO&) override {}
    int AddGroupOrg(ORG_INFO&) override { return -1; }
    int adds = 0;
};

class CloudImport : public ::testing::Test {
protected:
    // Order matters: the library and the catalogue must be on disk before LoadAll reads them, and
    // the harness comes last because it is given pointers to the manager and the context.
    void SetUp() override
    {
        tree.MakeFolder("bin/SDK/net");
        tree.MakeFolder("Organization");
        std::filesystem::copy_file(CLOUD_DOUBLE_LIB, tree.Path("bin/SDK/net/libCloud.so").toStdString());
        tree.Write("bin/SDK/SDKInfo.xml",
                   "<NetSDK><Total Number=\"1\">\n<NetSDKName path=\"net/libCloud.so\" Dirpath=\"net\" Info=\"V\""
                   " fac=\"0\" decode=\"0\"/>\n</Total></NetSDK>\n<PlaySDK><Total Number=\"0\"></Total></PlaySDK>\n");
        OpenOrgStore(tree.Path("Organization"));
        context = std::make_unique<CGlobalContext>(tree.Path("bin"));
        sdk = std::make_unique<CSdkManager>(tree.Path("bin"), CNetSdkWrapper::P2PServer{});
        sdk->LoadAll();
        // The catalogue names the double with fac 0, so it must be found as vendor 0; without it
        // no import could run.
        ASSERT_NE(sdk->GetNetSdk(0), nullptr);
        harness = std::make_unique<LoginHarness>(CLiveServices{sdk.get(), nullptr, context.get()}, CLoginModuleEnv{});
    }

    void TearDown() override
    {
        // The harness goes first because it holds plain pointers to the two objects released after
        // it. The store is closed last.
        harness.reset();
        sdk.reset();
        context.reset();
        CloseOrgStore();
    }

    bool Answered(uint32_t notifyId)
    {
        // Waits for the module's answer with the given id, as the import is not finished when
        // Notify returns.
        return harness->WaitFor([&](const Inner_Msg_t& m) { return m.msgId == notifyId; }, 120000);
    }

    static size_t DevicesIn(const char* orgName)
    {
        COrgDataStore* store = COrgDataStore::GetInstance();
        std::list<int> ids;
        // An unknown name gives organisation id 0.
        store->GetOrgDeviceIds(store->GetOrgIdByName(orgName), ids);
        return ids.size();
    }

    // Operation-log entries the module posted to the page mailbox.
    size_t OperationLogs()
    {
        size_t n = 0;
        Inner_Msg_t msg;
        // Empties the mailbox while counting and drops all other messages, so a second call sees
        // just what arrived since.
        while (context->TakeMsg(msg) == 0)
            n += msg.msgId == NOTIFY_LOG_RECORD && msg.param2 == 10 ? 1 : 0;
        return n;
    }

    TempQtFolder tree;
    std::unique_ptr<CGlobalContext> context;
    std::unique_ptr<CSdkManager> sdk;
    std::unique_ptr<LoginHarness> harness;
};

}  // namespace

TEST_F(CloudImport, EachListIsReadNoFurtherThanItsBuffer)
{
    // For a full page of 40 the double claims 47. Taking that number would read past the buffer
    // and move the next start beyond 40, so the count must be limited to the page size.
    harness->Notify(MSG_DANA_LOGIN, 0, "dana", "good");
    ASSERT_TRUE(Answered(NOTIFY_DANA_LOGIN_RESULT));
    EXPECT_EQ(DevicesIn("danale"), 45u) << "a full page of 40, then the 5 left";

    harness->Notify(MSG_ALI_LOGIN, 0, "ali", "good");
    ASSERT_TRUE(Answered(NOTIFY_ALI_LOGIN_RESULT));
    // The double claims 5000 entries but fills 1024, which is all the buffer holds.
    EXPECT_EQ(DevicesIn("AliCloud"), 1024u);

    harness->Notify(MSG_OWN_CLOUD_LOGIN, 0, "owner", "good");
    ASSERT_TRUE(Answered(NOTIFY_OWN_CLOUD_IMPORT));
    // The first page has 200 records and claims 300. Record 0 is the group, which leaves 199
    // devices, and the second page adds 3.
    EXPECT_EQ(DevicesIn("owner"), 199u + 3u) << "the first page less its group, then the short page";
    EXPECT_EQ(DevicesIn("Loop"), 1u) << "a group listed inside itself is imported once";
    // The own-cloud part is 199 + 3 + 1 for the device inside Loop, so each imported device has
    // exactly one log entry.
    EXPECT_EQ(OperationLogs(), 45u + 1024u + 203u);

    // Without settings of their own, listed devices get the built-in user and password.
    COrgDataStore* store = COrgDataStore::GetInstance();
    // "D-0" is the cloud id of the first Danale entry; an imported device is stored with that id
    // as its address.
    CDeviceRef first(store->GetDeviceInfo(store->GetDevIdByAddress("D-0")));
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->UserName, "admin");
    EXPECT_STREQ(first->PassWord, "zudoz");
}

TEST_F(CloudImport, ADeviceTheStoreRefusedIsNotWrittenToTheOperationLog)
{
    RefusingHost host;
    CLoginModuleEnv env;
    env.deviceHost = &host;
    // The fixture's harness is ended before a second one is built on the same manager and context,
    // now with the refusing host.
    harness.reset();
    harness = std::make_unique<LoginHarness>(CLiveServices{sdk.get(), nullptr, context.get()}, env);
    harness->Notify(MSG_DANA_LOGIN, 0, "dana", "good");
    ASSERT_TRUE(Answered(NOTIFY_DANA_LOGIN_RESULT));
    // All 45 devices are offered, so a refusal does not stop the import; it only keeps the device
    // out of the log.
    EXPECT_EQ(host.adds, 45);
    EXPECT_EQ(OperationLogs(), 0u);
}

TEST_F(CloudImport, AFailedDanaleLoginReadsNoListAndMakesNothing)
{
    // For any password but "good" the double writes code 2 and returns no login.
    harness->Notify(MSG_DANA_LOGIN, 0, "dana", "bad");
    ASSERT_TRUE(Answered(NOTIFY_DANA_LOGIN_RESULT));
    const std::vector<Inner_Msg_t> got = harness->Received();
    EXPECT_EQ(got.back().devId, 2u) << "the code the login wrote";
    // Id 0 means there is no such organisation: the group is not created before the login has
    // succeeded.
    EXPECT_EQ(COrgDataStore::GetInstance()->GetOrgIdByName("danale"), 0);
    EXPECT_EQ(OperationLogs(), 0u);
}
