// The login module against rurivi-devsim through the staged device-access library: alarms raised on
// the simulator's control socket, cloud account imports from its account services, and the states
// of P2P devices from its port server.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OrgStore.h"
#include "LoginHarness.h"
#include "WaitFor.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "logic/CDeviceAlarmMonitor.h"
#include "logic/CDeviceRef.h"
#include "logic/CLoginDeviceMdl.h"
#include "logic/CSdkManager.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "support/CCloudWorld.h"
#include "support/CDevSimProcess.h"
#include "testsupport/TempQtFolder.h"

namespace {

// One simulator process serves the whole suite, while each test gets its own folder tree, store,
// context, device-access library and login module. Tests put devices in the store, send messages
// through the harness and wait for what the module sends back, then compare that with the store
// and with the simulator's control replies. Module time comes from g_now, which tests move by hand
// and SetUp puts back to this start value. Messages and state changes arrive from other threads,
// so helpers count earlier answers before sending and wait for the count to grow.
constexpr uint32_t kEpoch = 1750000000;
// Atomic because the test thread writes it while the module reads it through env.clock.
std::atomic<uint32_t> g_now{kEpoch};

// A multiset keeps repeats, so a test can tell one report of a device from three.
struct StateChanges {
    std::mutex lock;
    std::multiset<std::string> ids;
};

// The id is read as a C string from the very start of the entry, and user is the address of a
// StateChanges passed as an integer. That object must live as long as the callback is registered.
int OnStateChange(void* entry, uint32_t, uint64_t user)
{
    auto* changes = reinterpret_cast<StateChanges*>(user);
    std::lock_guard<std::mutex> guard(changes->lock);
    changes->ids.insert(static_cast<const char*>(entry));
    return 0;
}

// In an alarm notice param1 is the channel, param2 the type and param3 is 1 for a start or 0 for
// an end. This is the reverse of the state given to Raise, where 0 starts an alarm and 1 ends it.
bool IsAlarm(const Inner_Msg_t& m, int32_t type, int32_t channel, int32_t on)
{
    return m.msgId == NOTIFY_DEVICE_ALARM && m.msgKind == MsgKind_Notify && m.param2 == type && m.param1 == channel &&
           m.param3 == on;
}

}  // namespace

class LoginDevsim : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_devsim = std::make_unique<CDevSimProcess>();
        // The tests depend on these values: the recorder's 8 analog channels are expected as its
        // channel count after login, the passwords are used for logins and compared after an
        // import, and the P2P ids serve as device addresses.
        const std::string world = CCloudWorld::Document(
            "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pass1\" type=\"0\" analog=\"8\""
            " main=\"320x180\" sub=\"160x96\" fps=\"10\" p2pId=\"P2P-DVR\"/>\n"
            "  <Device name=\"ipc\" address=\"127.0.0.1\" user=\"admin\" password=\"pass2\" type=\"2\" analog=\"1\""
            " p2pId=\"P2P-IPC\"/>\n");
        // A failed start leaves s_devsim null and the reason in s_why, and SetUp then fails each
        // test with that reason.
        if (!s_devsim->Start(world, &s_why)) {
            s_devsim.reset();
            return;
        }
        // Set before SetUp loads the device-access library, as the account port is known once the
        // simulator runs.
        setenv("RURIVI_DEVSIM_CLOUD", ("127.0.0.1:" + std::to_string(s_devsim->AccountPort())).c_str(), 1);
    }

    static void TearDownTestSuite() { s_devsim.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_devsim) << s_why;
        const char* stage = std::getenv("RURIVI_STAGE");
        ASSERT_NE(stage, nullptr);
        tree.MakeFolder("bin");
        tree.MakeFolder("Organization");
        // The own-cloud service of the simulator, and the password imported devices get.
        tree.Write("kxsdk.ini", QByteArray("[Cloud]\nHost=127.0.0.1:") +
                                    QByteArray::number(s_devsim->CloudPort()) +
                                    "\nAppKey=0123456789abcdef\nClientToken=test-token-000000000001\n");
        // The settings file and this variable have to be in place before LoadAll below.
        setenv("RURIVI_KXSDK_INI", tree.Path("kxsdk.ini").toUtf8().constData(), 1);
        tree.Write("Organization/Config.ini", "[Cloud]\nDevicePassword=site-pw\n");
        OpenOrgStore(tree.Path("Organization"));
        context = std::make_unique<CGlobalContext>(tree.Path("bin"));
        CNetSdkWrapper::P2PServer p2p;
        // The address carries the simulator's own P2P port after the colon.
        p2p.address = QByteArray("127.0.0.1:") + QByteArray::number(s_devsim->P2PPort());
        p2p.port = 8888;
        p2p.loginName = "p2p";
        p2p.loginPassword = "p2p-pw";
        p2p.kind = 3;
        sdk = std::make_unique<CSdkManager>(QString(stage) + "/bin", p2p);
        sdk->LoadAll();
        ASSERT_NE(sdk->GetNetSdk(0), nullptr);
        // An earlier test may have moved the clock, by up to 30 seconds in the alarm test, so each
        // one starts from kEpoch again.
        g_now = kEpoch;
        CLoginModuleEnv env;
        env.clock = [] { return g_now.load(); };
        // A short interval lets several poller turns pass within a test's wait.
        env.p2pPollInterval = std::chrono::milliseconds(200);
        // The harness gets plain pointers to sdk and context, so both must outlive it; TearDown
        // resets in that order.
        harness = std::make_unique<LoginHarness>(CLiveServices{sdk.get(), nullptr, context.get()}, env);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp stopped at a failed ASSERT, so sdk may still be
        // null here.
        if (sdk && sdk->GetNetSdk(0))
            sdk->GetNetSdk(0)->SetDevStatusChangeCallback(nullptr, 0);
        // The module goes first because it uses the other two. A test may have reset the harness
        // already, and a second reset does nothing.
        harness.reset();
        sdk.reset();
        context.reset();
        CloseOrgStore();
        unsetenv("RURIVI_KXSDK_INI");
    }

    // Stores a device under its address as its name and returns its new id, without logging it in.
    // The connection value goes to bIp: the tests use 0 for an IP address, 5 for a P2P id and 3
    // for a cloud id. P2P and cloud devices are added with port 0.
    uint32_t AddDevice(const char* address, int port, const char* password, int32_t connection)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, address);
        store::CopyTextField(device.Adress, address);
        store::CopyTextField(device.UserName, "admin");
        store::CopyTextField(device.PassWord, password);
        device.Port = port;
        device.bIp = connection;
        const int id = COrgDataStore::GetInstance()->AddDevice(&device, false);
        EXPECT_GT(id, 0);
        return uint32_t(id);
    }

    // Logs the device in with request 202; the result of its answer (not of an earlier login's).
    int32_t Login(uint32_t deviceId)
    {
        const auto isAnswer = [&](const Inner_Msg_t& m) {
            return m.msgId == MSG_LOGIN_DEVICE && m.msgKind == MsgKind_Response && m.devId == deviceId;
        };
        // Counted before sending, so that an answer to an earlier login of the same device can't
        // end the wait. With one old answer, the wait goes on until there are two.
        const size_t before = harness->Count(isAnswer);
        Inner_Msg_t login{};
        login.msgId = MSG_LOGIN_DEVICE;
        login.msgKind = MsgKind_Request;
        login.devId = deviceId;
        harness->Send(login);
        // EXPECT doesn't leave the function: after 30 seconds without an answer the test is marked
        // failed, and the result returned is an earlier one, or 0 if there was none.
        EXPECT_TRUE(::WaitFor([&] { return harness->Count(isAnswer) > before; }, 30000));
        Inner_Msg_t answer{};
        // Keeps the last match, which is the newest answer.
        for (const Inner_Msg_t& m : harness->Received())
            if (isAnswer(m))
                answer = m;
        return answer.result;
    }

    // Raises or ends an alarm on the simulated recorder; state 0 starts it and 1 ends it. The
    // fixed 1 in the command shows up as type 0 in the module's notices. The reply "OK 1" is
    // required, and a failed ASSERT here leaves this helper but not the calling test.
    void Raise(int channel, int state)
    {
        const std::string command = "alarm dvr " + std::to_string(channel) + " 1 " + std::to_string(state);
        ASSERT_EQ(s_devsim->Control(command).at(0), "OK 1") << command;
    }

    // Unlike Ask, this keeps no count from before, so it suits a notice the test has not yet had.
    bool Answered(uint32_t notifyId, Inner_Msg_t* out = nullptr)
    {
        return harness->WaitFor([&](const Inner_Msg_t& m) {
            if (m.msgId != notifyId)
                return false;
            if (out)
                *out = m;
            return true;
        });
    }

    // Waits for the answer of the next one of these notifications.
    Inner_Msg_t Ask(uint32_t msgId, uint32_t answerId, const char* text1, const char* text2 = "")
    {
        // Several requests share an answer id, and the Danale login is asked three times in one
        // test, so old answers are counted first.
        const size_t before = harness->Count([&](const Inner_Msg_t& m) { return m.msgId == answerId; });
        harness->Notify(msgId, 0, text1, text2);
        EXPECT_TRUE(::WaitFor(
            [&] { return harness->Count([&](const Inner_Msg_t& m) { return m.msgId == answerId; }) > before; },
            30000))
            << msgId;
        Inner_Msg_t last{};
        for (const Inner_Msg_t& m : harness->Received())
            if (m.msgId == answerId)
                last = m;
        return last;
    }

    // Empties the context's message queue until TakeMsg returns non-zero and keeps the texts of
    // the log records with param2 equal to 10. Other messages are dropped on the way, and a second
    // call would return just what came later.
    std::vector<std::string> OperationLogs()
    {
        std::vector<std::string> texts;
        Inner_Msg_t msg;
        while (context->TakeMsg(msg) == 0)
            if (msg.msgId == NOTIFY_LOG_RECORD && msg.param2 == 10)
                texts.emplace_back(msg.text1);
        return texts;
    }

    static std::unique_ptr<CDevSimProcess> s_devsim;
    static std::string s_why;
    TempQtFolder tree;
    std::unique_ptr<CGlobalContext> context;
    std::unique_ptr<CSdkManager> sdk;
    std::unique_ptr<LoginHarness> harness;
};

std::unique_ptr<CDevSimProcess> LoginDevsim::s_devsim;
std::string LoginDevsim::s_why;

TEST_F(LoginDevsim, AnAlarmRaisedOnTheDeviceIsHeldTenSecondsAndEndedOnce)
{
    const uint32_t dvr = AddDevice("127.0.0.1", s_devsim->Find("dvr").port, "pass1", 0);
    ASSERT_EQ(Login(dvr), 0);
    const auto ends = [&](int channel) {
        return harness->Count([&](const Inner_Msg_t& m) { return IsAlarm(m, 0, channel, 0); });
    };
    // Every marker alarm goes out after what the module sent before it.
    const auto marker = [&](int channel) {
        // Starting an alarm on another channel gives a notice to wait for. Once it is in, an end
        // for channel 2 sent earlier would be in too, so a count of 0 is a real result and not
        // just an early look.
        Raise(channel, 0);
        ASSERT_TRUE(harness->WaitFor([&](const Inner_Msg_t& m) { return IsAlarm(m, 0, channel, 1); })) << channel;
    };

    Raise(2, 0);
    Inner_Msg_t start{};
    // The comma expression copies the matching message out and yields true; && keeps other
    // messages from being copied.
    ASSERT_TRUE(harness->WaitFor([&](const Inner_Msg_t& m) { return IsAlarm(m, 0, 2, 1) && (start = m, true); }));
    EXPECT_EQ(start.devId, dvr);
    EXPECT_EQ(uint32_t(start.value1), kEpoch);

    // Nine seconds after the start the hold check must leave the alarm running.
    g_now = kEpoch + 9;
    harness->Module().Alarms().CheckAlarmHold();
    marker(3);
    EXPECT_EQ(ends(2), 0u) << "held for less than 10 s";

    // No CheckAlarmHold call follows here, so the end has to come from the module's own hold turn,
    // which sees the clock at exactly 10 seconds. The end carries that moment, kEpoch + 10, and
    // not the start time.
    g_now = kEpoch + 10;
    Inner_Msg_t end{};
    ASSERT_TRUE(harness->WaitFor([&](const Inner_Msg_t& m) { return IsAlarm(m, 0, 2, 0) && (end = m, true); }));
    EXPECT_EQ(uint32_t(end.value1), kEpoch + 10);
    EXPECT_EQ(end.devId, dvr);

    // Later hold turns and the device's own off report send no second end.
    g_now = kEpoch + 30;
    for (int turn = 0; turn < 3; ++turn)
        harness->Module().Alarms().CheckAlarmHold();
    // The device reports off after the hold has already ended the alarm, so this report must add
    // nothing.
    Raise(2, 1);
    marker(5);
    EXPECT_EQ(ends(2), 1u);
    // Channel 3 started at kEpoch + 9 and was due at kEpoch + 19. The jump to kEpoch + 30 ends it,
    // and three hold turns in a row still give one end.
    EXPECT_EQ(ends(3), 1u);
}

// The pump and the pages read a device's login facts from its shared record without a lock while the
// login module logs the device in again; ThreadSanitizer runs this too.
TEST_F(LoginDevsim, ALoginAgainLeavesTheFactsOtherThreadsReadAsTheyWere)
{
    const uint32_t dvr = AddDevice("127.0.0.1", s_devsim->Find("dvr").port, "pass1", 0);
    ASSERT_EQ(Login(dvr), 0);
    CDeviceRef device(dvr);
    ASSERT_TRUE(device);
    // Takes a snapshot of the login facts through the shared record, with no lock. The build time
    // text is hashed so that it fits in the same vector of numbers, and two snapshots can be
    // compared with one !=.
    const auto facts = [&] {
        const DEVICE_INFO& d = *device;
        return std::vector<int64_t>{d.TotalChannel, d.AlarmChannel, d.AlarmOutChannel, d.LoginInfo12,
                                    d.DigitChannel, d.LoginInfo20, d.ExtraChannel, d.LoginInfo44,
                                    d.LoginInfo36, d.DevType, d.LoginInfo32, d.PicWidth, d.PicHeight,
                                    int64_t(std::hash<std::string>()(d.BuildTimeText))};
    };
    // Taken after the first login, so these are filled values that the later rounds must keep.
    const std::vector<int64_t> first = facts();
    EXPECT_EQ(first[0], 8) << "the recorder's channels";

    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread reader([&] {
        // Comparing without a pause raises the chance of catching a fact that is cleared or half
        // written for a moment during a logout or login, which a check after the rounds would
        // miss.
        while (!stop)
            if (facts() != first)
                ++changes;
    });
    for (int round = 0; round < 3; ++round) {
        harness->Notify(MSG_LOGOUT_DEVICE, dvr);
        // The logout is a notification without an awaited answer, so the store's login state is
        // watched until it is 0. Only then is the next login a new one.
        ASSERT_TRUE(::WaitFor([&] { return COrgDataStore::GetInstance()->GetDevLoginState(int(dvr)) == 0; }, 30000));
        EXPECT_EQ(Login(dvr), 0) << "round " << round;
    }
    stop = true;
    reader.join();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(facts(), first);
}

TEST_F(LoginDevsim, CloudAccountsImportTheirDevicesIntoTheDataStore)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    // A failed Danale login makes nothing.
    EXPECT_EQ(Ask(MSG_DANA_LOGIN, NOTIFY_DANA_LOGIN_RESULT, "dana", "wrong").devId, 2u);
    // The store gives 0 for an organisation name it does not have.
    EXPECT_EQ(store->GetOrgIdByName("danale"), 0);

    EXPECT_EQ(Ask(MSG_DANA_LOGIN, NOTIFY_DANA_LOGIN_RESULT, "dana", "dana-pw").devId, 0u);
    {
        // Imported devices are found by their cloud id, which is stored as the address. The block
        // ends the reference before the next login replaces the device.
        CDeviceRef front(store->GetDeviceInfo(store->GetDevIdByAddress("P2P-1")));
        ASSERT_TRUE(front);
        EXPECT_STREQ(front->DevName, "Front");
        // The import path sets the connection kind: 9 here, 16 for AliCloud and 5 for the own
        // cloud.
        EXPECT_EQ(front->bIp, 9);
        EXPECT_EQ(front->DevType, 2);
        EXPECT_EQ(front->Port, 34567);
        EXPECT_STREQ(front->UserName, "admin");
        EXPECT_STREQ(front->PassWord, "site-pw") << "the setting, not the built-in default";
        EXPECT_EQ(front->OrgID, store->GetOrgIdByName("danale"));
    }
    // The same account again replaces the device: no second add in the operation log.
    Ask(MSG_DANA_LOGIN, NOTIFY_DANA_LOGIN_RESULT, "dana", "dana-pw");

    const Inner_Msg_t ali = Ask(MSG_ALI_LOGIN, NOTIFY_ALI_LOGIN_RESULT, "ali", "ali-pw");
    EXPECT_EQ(ali.devId, 1u);
    EXPECT_EQ(ali.value1, 0);
    {
        CDeviceRef back(store->GetDeviceInfo(store->GetDevIdByAddress("P2P-2")));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->bIp, 16);
        EXPECT_EQ(back->OrgID, store->GetOrgIdByName("AliCloud"));
    }

    // The failure code is -1, and devId is unsigned, so it is cast back before comparing.
    EXPECT_EQ(int32_t(Ask(MSG_OWN_CLOUD_LOGIN, NOTIFY_OWN_CLOUD_IMPORT, "owner@example.com", "wrong").devId), -1);
    EXPECT_EQ(Ask(MSG_OWN_CLOUD_LOGIN, NOTIFY_OWN_CLOUD_IMPORT, "owner@example.com", "cloud-pw").devId, 0u);
    const int account = store->GetOrgIdByName("owner@example.com");
    // Needed before the comparisons below, as 0 would mean that the account's organisation was not
    // found.
    ASSERT_NE(account, 0);
    ORG_INFO site;
    ASSERT_EQ(store->GetOrgInfo(store->GetOrgIdByName("Site"), site), 0);
    EXPECT_EQ(site.OrgID, account) << "the group's organisation hangs under the account's";
    {
        CDeviceRef camera(store->GetDeviceInfo(store->GetDevIdByAddress("P2P-IPC")));
        CDeviceRef recorder(store->GetDeviceInfo(store->GetDevIdByAddress("P2P-DVR")));
        ASSERT_TRUE(camera && recorder);
        // The two devices land at different levels: the camera belongs to the account directly,
        // the recorder to the group Site beneath it.
        EXPECT_EQ(camera->OrgID, account);
        EXPECT_EQ(camera->bIp, 5);
        EXPECT_STREQ(camera->PassWord, "pass2") << "the account names the device's password";
        EXPECT_EQ(recorder->OrgID, site.ID);
    }
    // The prefix is taken from the language table, so the expected texts follow the language in
    // use.
    const std::string added = CInitLanguage::GetInstance()->GetString("Device.Add device,CloudID:").toStdString();
    // The account lists its group before its own device.
    const std::vector<std::string> expected = {added + "P2P-1", added + "P2P-2", added + "P2P-DVR", added + "P2P-IPC"};
    // Compares order and number as well. The second Danale login would show as another P2P-1
    // entry. The log is read before the account edits below, which could add records of their own.
    EXPECT_EQ(OperationLogs(), expected);

    // A cloud device added, renamed and removed through the account.
    EXPECT_EQ(Ask(MSG_CLOUD_ADD_DEVICE, NOTIFY_DANA_LOGIN_RESULT + 5, "P2P-9", "Side").devId, 0u);
    EXPECT_EQ(Ask(MSG_CLOUD_ADD_DEVICE, NOTIFY_DANA_LOGIN_RESULT + 5, "P2P-9", "Side").devId, 3u) << "listed already";
    EXPECT_EQ(Ask(MSG_CLOUD_EDIT_DEVICE, NOTIFY_DANA_LOGIN_RESULT + 7, "P2P-9", "Garden").devId, 0u);
    {
        CDeviceRef side(store->GetDeviceInfo(store->GetDevIdByAddress("P2P-9")));
        ASSERT_TRUE(side);
        EXPECT_STREQ(side->DevName, "Garden");
        EXPECT_EQ(side->DevType, 1) << "an edit keeps the type of the add";
    }
    EXPECT_EQ(Ask(MSG_CLOUD_REMOVE_DEVICE, NOTIFY_DANA_LOGIN_RESULT + 6, "P2P-9").devId, 0u);
    // An address lookup that finds nothing gives 0, so the device has left the store as well as
    // the account.
    EXPECT_EQ(store->GetDevIdByAddress("P2P-9"), 0);
    EXPECT_EQ(Ask(MSG_CLOUD_REGISTER_CODE, NOTIFY_DANA_LOGIN_RESULT + 1, "dana").devId, 3u) << "the account exists";
}

TEST_F(LoginDevsim, P2PDeviceStatesAreQueriedOnRequestAndThenByThePoller)
{
    StateChanges changes;
    sdk->GetNetSdk(0)->SetDevStatusChangeCallback(&OnStateChange, reinterpret_cast<uint64_t>(&changes));
    AddDevice("P2P-IPC", 0, "pass2", 5);
    AddDevice("P2P-DVR", 0, "pass1", 5);
    // The simulator's world has no P2P-AWAY, so it stays offline and must not appear among the
    // changes.
    AddDevice("P2P-AWAY", 0, "pass3", 5);
    const uint32_t byCloudId = AddDevice("P2P-CLOUD", 0, "pass1", 3);

    // Without the flag: states only. The two online devices were listed offline, so each changes once.
    harness->Notify(MSG_CLOUD_P2P_STATE, 0);
    ASSERT_TRUE(Answered(NOTIFY_P2P_SERVER_STATE));
    {
        std::lock_guard<std::mutex> guard(changes.lock);
        // Equality on the multiset demands exactly one change for each of the two, and none for
        // the other devices.
        EXPECT_EQ(changes.ids, (std::multiset<std::string>{"P2P-DVR", "P2P-IPC"}));
    }
    EXPECT_FALSE(harness->Module().IsPollingP2PStates());
    // No response at all means that this query logged no device in.
    EXPECT_EQ(harness->Count([](const Inner_Msg_t& m) { return m.msgKind == MsgKind_Response; }), 0u);

    // With the flag: the cloud-id device is logged in and answered like a login, and the poller starts.
    harness->Notify(MSG_CLOUD_P2P_STATE, 1);
    // The response carries the id of the state request and not MSG_LOGIN_DEVICE, so the Login
    // helper would not recognise it.
    ASSERT_TRUE(harness->WaitFor([&](const Inner_Msg_t& m) {
        return m.msgKind == MsgKind_Response && m.msgId == MSG_CLOUD_P2P_STATE && m.devId == byCloudId;
    }));
    EXPECT_TRUE(harness->WaitFor(
        [&](const Inner_Msg_t& m) { return m.msgId == NOTIFY_DEVICE_STATUS && m.devId == byCloudId; }));
    ASSERT_TRUE(harness->WaitFor(
        [](const Inner_Msg_t& m) { return m.msgId == NOTIFY_P2P_SERVER_STATE && m.devId == 0; }))
        << "a poller turn began";
    EXPECT_TRUE(harness->Module().IsPollingP2PStates());
    EXPECT_TRUE(::WaitFor([&] {
        std::lock_guard<std::mutex> guard(changes.lock);
        // The first query gave one change for the camera. Reaching three takes further queries
        // that report it again, which would not happen if its online state were carried over from
        // one turn to the next.
        return changes.ids.count("P2P-IPC") >= 3;
    }, 30000)) << "each turn lists the devices afresh";
}

TEST_F(LoginDevsim, ARestartedOrLostP2PDeviceComesBackThroughOneTunnel)
{
    // The simulator replies with the number of open tunnels, so "OK 1" is one tunnel and "OK 0"
    // none.
    const auto openPorts = [] { return s_devsim->Control("p2p-ports").at(0); };
    // Status notices come in two kinds: a non-zero userPtr marks a lost connection, and zero is an
    // ordinary change of state.
    const auto statusNotes = [&](uint32_t devId, bool lost) {
        return harness->Count([&](const Inner_Msg_t& m) {
            return m.msgId == NOTIFY_DEVICE_STATUS && m.devId == devId && (m.userPtr != 0) == lost;
        });
    };
    const uint32_t dvr = AddDevice("P2P-DVR", 0, "pass1", 5);   // through the P2P port server
    ASSERT_EQ(Login(dvr), 0);
    EXPECT_EQ(openPorts(), "OK 1");

    // A restart gives the login up, and its tunnel with it; the next login opens a tunnel of its own.
    const size_t before = statusNotes(dvr, false);
    harness->Notify(MSG_RESTART_DEVICE, dvr);
    ASSERT_TRUE(::WaitFor([&] { return statusNotes(dvr, false) > before; }, 30000));
    // Read without waiting, so the tunnel must be closed by the time the status notice is
    // delivered.
    EXPECT_EQ(openPorts(), "OK 0");
    ASSERT_EQ(Login(dvr), 0);
    EXPECT_EQ(openPorts(), "OK 1");

    // A lost connection: the page logs the lost login out, as the live view does, and the module
    // logs the device in again.
    ASSERT_EQ(s_devsim->Control("fault dvr drop").at(0), "OK");
    Inner_Msg_t lost{};
    ASSERT_TRUE(harness->WaitFor([&](const Inner_Msg_t& m) {
        return m.msgId == NOTIFY_DEVICE_STATUS && m.devId == dvr && m.userPtr != 0 && (lost = m, true);
    }));
    // Built by hand because the logout has to carry userPtr and param2, which the Notify helper
    // isn't given in these tests.
    Inner_Msg_t logout{};
    logout.msgId = MSG_LOGOUT_DEVICE;
    logout.msgKind = MsgKind_Notify;
    logout.devId = dvr;
    // Names the lost login by the value from its own notice, so the logout applies to that login.
    logout.userPtr = lost.userPtr;
    logout.param2 = 17;   // the lost-connection mark
    harness->Send(logout);
    // State 2 means logged in, where 0 was logged out. The test sends no login itself, and the
    // wait is twice the usual 30 seconds.
    ASSERT_TRUE(::WaitFor([&] { return COrgDataStore::GetInstance()->GetDevLoginState(int(dvr)) == 2; }, 60000))
        << "logged in again";
    // Still one tunnel: the lost login's tunnel was given up and not left open beside the new one.
    EXPECT_EQ(openPorts(), "OK 1");

    // Destroying the harness must finish the logouts before it returns, as the count is read right
    // after it. The device-access library stays loaded until TearDown, so the module can still use
    // it here.
    harness.reset();   // the module logs every device out
    EXPECT_EQ(openPorts(), "OK 0");
}
